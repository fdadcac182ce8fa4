// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals, read from a signalfd whenever the run asks: nothing runs
// inside a frame write, and no process-wide flag is needed.
#include "sampling/stop_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tofra::sampling {

StopSignals::StopSignals() {
    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &watched, &m_previousMask);
    m_fd = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

StopSignals::~StopSignals() {
    if (m_fd >= 0) close(m_fd);
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

int StopSignals::Received() {
    if (m_fd >= 0) {
        signalfd_siginfo info{};
        while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            int none = 0;
            m_received.compare_exchange_strong(none, static_cast<int>(info.ssi_signo));
        }
    }
    return m_received.load();
}

}  // namespace tofra::sampling
