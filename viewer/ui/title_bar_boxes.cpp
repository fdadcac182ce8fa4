// Reading the title-bar boxes out of window-state changes.
#include "viewer/ui/title_bar_boxes.h"

#include <QTimer>
#include <QWidget>

namespace tofra {

namespace {

// How long a second maximise report counts as the echo of the first.
constexpr int MAXIMIZE_ECHO_MS = 1000;

}  // namespace

void TitleBarBoxes::OnWindowStateChange() {
    const Qt::WindowStates state = m_window.windowState();
    if ((state & Qt::WindowMaximized) != 0) {
        m_window.setWindowState(state & ~Qt::WindowMaximized);
        // The window manager answers a request with a report of its own,
        // which may come after ours was taken back: one click, one action.
        if (m_lastMaximize.isValid() && m_lastMaximize.elapsed() < MAXIMIZE_ECHO_MS) return;
        m_lastMaximize.start();
        QTimer::singleShot(0, &m_window, [this] { m_actions.maximize(); });
        return;
    }
    if ((state & Qt::WindowMinimized) != 0) {
        if (!m_minimized) m_actions.minimized();
        m_minimized = true;
    } else if (m_minimized) {
        m_minimized = false;
        m_actions.restored();
    }
}

}  // namespace tofra
