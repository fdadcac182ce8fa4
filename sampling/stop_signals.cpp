// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals, taken by sigwait on a watcher thread: no handler runs
// inside a frame write, and no process-wide flag is needed.
#include "sampling/stop_signals.h"

#include <pthread.h>
#include <unistd.h>

namespace tofra::sampling {

namespace {

// Sent to the watcher by the destructor only; never a stop request.
constexpr int WAKE_SIGNAL = SIGUSR2;

}  // namespace

StopSignals::StopSignals() {
    sigemptyset(&m_watched);
    sigaddset(&m_watched, SIGINT);
    sigaddset(&m_watched, SIGTERM);
    sigaddset(&m_watched, SIGHUP);
    sigset_t blocked = m_watched;
    sigaddset(&blocked, WAKE_SIGNAL);
    pthread_sigmask(SIG_BLOCK, &blocked, &m_previousMask);
    m_watcher = JoinableThread::Start([this, blocked] {
        while (true) {
            int signal = 0;
            if (sigwait(&blocked, &signal) != 0 || signal == WAKE_SIGNAL) return;
            int none = 0;
            m_received.compare_exchange_strong(none, signal);
        }
    });
    if (!m_watcher) pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

StopSignals::~StopSignals() {
    if (m_watcher) {
        // Every thread blocks it, so the watcher's sigwait is where it lands.
        kill(getpid(), WAKE_SIGNAL);
        m_watcher.reset();
    }
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

}  // namespace tofra::sampling
