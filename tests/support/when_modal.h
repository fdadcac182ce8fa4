// SPDX-License-Identifier: GPL-3.0-or-later
// Answering the modal windows a GUI test opens: the answer is queued before
// the call that shows the window, and runs inside its loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tofra::testing {

// Runs `act` on the next modal window once it is shown and active. Visible is
// not enough under a window manager: a window clicked before it is active can
// stay up with nobody left to answer it. The application must exist.
inline void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !modal->isActiveWindow()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Runs `act` once `window` is the modal window again: the one shown over it
// (a message) has closed. The timer belongs to `window` and ends with it.
inline void WhenModalAgain(QWidget* window, std::function<void()> act) {
    auto* timer = new QTimer(window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, window, act] {
        if (QApplication::activeModalWidget() != window) return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

}  // namespace tofra::testing
