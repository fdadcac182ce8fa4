// The viewer's worker thread.
#include "viewer/core/worker_thread.h"

#include <utility>

namespace tofra {

AutoResetEvent cancelEvent;
WorkerThread workerThread;

void WorkerThread::Start(std::function<void()> body) {
    Join();
    m_thread = std::thread(std::move(body));
}

void WorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tofra
