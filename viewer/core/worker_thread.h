// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's one worker thread at a time. Main-window thread only.
#pragma once

#include <thread>
#include <utility>

namespace tofra {

class WorkerThread {
  public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { Join(); }

    // Runs `body` on a new thread. A previous worker has already reported its
    // end (only one runs at a time), so joining it costs at most its last
    // instructions.
    template <typename Body>
    void Start(Body&& body) {
        Join();
        m_thread = std::thread(std::forward<Body>(body));
    }
    // Waits for the thread to end, if one was started.
    void Join();

  private:
    std::thread m_thread;
};

}  // namespace tofra
