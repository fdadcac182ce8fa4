// The main window's title-bar boxes as the window manager reports them:
// window-state changes turned into the maximise, minimise and restore
// actions.
#pragma once

#include <functional>

#include <QElapsedTimer>

class QWidget;

namespace tofra {

// GUI thread only; `window` must outlive the object.
class TitleBarBoxes {
  public:
    struct Actions {
        std::function<void()> maximize;  // run from the event loop, once per click
        std::function<void()> minimized;
        std::function<void()> restored;
    };
    TitleBarBoxes(QWidget& window, Actions actions)
        : m_window(window), m_actions(std::move(actions)) {}

    // From the window's changeEvent on QEvent::WindowStateChange. A maximised
    // state is taken back at once: the window itself never grows.
    void OnWindowStateChange();

  private:
    QWidget& m_window;
    Actions m_actions;
    QElapsedTimer m_lastMaximize;
    bool m_minimized = false;
};

}  // namespace tofra
