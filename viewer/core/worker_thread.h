// The viewer's one worker thread at a time, and the stop request it polls.
// Main-window thread only.
#pragma once

#include <functional>
#include <thread>

#include "viewer/core/auto_reset_event.h"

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
    void Start(std::function<void()> body);
    // Waits for the thread to end, if one was started.
    void Join();

  private:
    std::thread m_thread;
};

// Signalled by the user's stop request (and by closing the window) while a
// worker runs; the worker tests it without waiting.
extern AutoResetEvent cancelEvent;
extern WorkerThread workerThread;

}  // namespace tofra
