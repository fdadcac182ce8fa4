// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the title-bar boxes out of window-state changes.
#include "viewer/ui/title_bar_boxes.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tofra {

TitleBarBoxes::TitleBarBoxes(QWidget& window, Actions actions)
    : m_window(window), m_actions(std::move(actions)) {
    // The native window exists only later; its id must not be forced early.
    m_window.installEventFilter(this);
}

void TitleBarBoxes::WatchNativeWindow() {
    QWindow* native = m_window.windowHandle();
    if (native == nullptr || native == m_native) return;
    if (m_native) m_native->removeEventFilter(this);
    m_native = native;
    m_native->installEventFilter(this);
}

bool TitleBarBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window &&
        (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)) {
        WatchNativeWindow();
    } else if (watched == m_native && event->type() == QEvent::WindowStateChange) {
        // The native window hears only the window system's reports; the
        // widget's own state changes (ours, taking a maximise back) also
        // reach the widget.
        OnWindowManagerState(m_native->windowStates());
    }
    return false;
}

void TitleBarBoxes::OnWindowManagerState(Qt::WindowStates state) {
    if ((state & Qt::WindowMaximized) == 0) {
        m_reportedMaximized = false;
        return;
    }
    if (m_reportedMaximized) return;
    m_reportedMaximized = true;
    // The maximise box opens the full-screen view; the window itself never
    // grows. Both after this report has reached the widget.
    QTimer::singleShot(0, &m_window, [this] {
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
        m_actions.maximize();
    });
}

void TitleBarBoxes::OnWindowStateChange() {
    const Qt::WindowStates state = m_window.windowState();
    if ((state & Qt::WindowMaximized) != 0) return;  // the window manager's report decides
    if ((state & Qt::WindowMinimized) != 0) {
        if (!m_minimized) m_actions.minimized();
        m_minimized = true;
    } else if (m_minimized) {
        m_minimized = false;
        m_actions.restored();
    }
}

}  // namespace tofra
