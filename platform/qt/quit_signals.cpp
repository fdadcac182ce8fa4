// SPDX-License-Identifier: GPL-3.0-or-later
// The quit signals through signalfd: no handler runs at an arbitrary point,
// and nothing but the event loop touches the window.
#include "platform/qt/quit_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdio>
#include <utility>

namespace tofra {

namespace {

sigset_t QuitSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void BlockQuitSignals() {
    const sigset_t set = QuitSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QuitSignals::QuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    const sigset_t set = QuitSet();
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        std::perror("signalfd");
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
}

QuitSignals::~QuitSignals() {
    if (m_fd >= 0) close(m_fd);
}

void QuitSignals::Read() {
    signalfd_siginfo info{};
    while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        m_onSignal(static_cast<int>(info.ssi_signo));
    }
}

}  // namespace tofra
