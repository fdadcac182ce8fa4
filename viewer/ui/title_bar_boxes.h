// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's title-bar boxes as the window manager reports them:
// window-state changes turned into the maximise, minimise and restore
// actions.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace tofra {

// GUI thread only; `window` must outlive the object.
class TitleBarBoxes : public QObject {
  public:
    struct Actions {
        std::function<void()> maximize;  // run from the event loop, once per click
        std::function<void()> minimized;
        std::function<void()> restored;
    };
    TitleBarBoxes(QWidget& window, Actions actions);

    // From the window's changeEvent on QEvent::WindowStateChange: minimise
    // and restore.
    void OnWindowStateChange();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WatchNativeWindow();
    void OnWindowManagerState(Qt::WindowStates state);

    QWidget& m_window;
    Actions m_actions;
    QPointer<QWindow> m_native;
    // The window manager's last report said maximised; only its report of a
    // state without it ends that (so its answer to a request of our own, or
    // a report it repeats, is no second click).
    bool m_reportedMaximized = false;
    bool m_minimized = false;
};

}  // namespace tofra
