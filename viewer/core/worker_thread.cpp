// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's worker thread.
#include "viewer/core/worker_thread.h"

namespace tofra {

void WorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tofra
