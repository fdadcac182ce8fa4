// SPDX-License-Identifier: GPL-3.0-or-later
// A thread whose start can fail without an exception: when the system has no
// memory or threads left, the caller gets no thread and carries on with
// fewer (std::thread would throw and end the process).
#pragma once

#include <pthread.h>

#include <functional>
#include <memory>

namespace tofra {

class JoinableThread {
  public:
    // Runs `body` on a new thread; nullptr when the thread cannot be made.
    static std::unique_ptr<JoinableThread> Start(std::function<void()> body);
    // Waits for the body to return.
    ~JoinableThread();
    JoinableThread(const JoinableThread&) = delete;
    JoinableThread& operator=(const JoinableThread&) = delete;

  private:
    JoinableThread() = default;
    static void* Run(void* body);
    pthread_t m_thread{};
};

}  // namespace tofra
