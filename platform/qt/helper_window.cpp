// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/helper_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include "platform/qt/qt_mouse_input.h"
#include "platform/qt/virtual_keys.h"

namespace tofra {

HelperWindow::HelperWindow(Qt::WindowFlags flags, HelperWindowInput& input)
    : QWidget(nullptr, flags), m_input(input) {}

void HelperWindow::keyPressEvent(QKeyEvent* event) {
    if (const uint32_t key = VirtualKeyOf(*event)) m_input.OnKey(key);
}

void HelperWindow::mousePressEvent(QMouseEvent* event) { FeedMouseEvent(*event, m_input); }

void HelperWindow::mouseReleaseEvent(QMouseEvent* event) { FeedMouseEvent(*event, m_input); }

void HelperWindow::mouseMoveEvent(QMouseEvent* event) { FeedMouseEvent(*event, m_input); }

void HelperWindow::wheelEvent(QWheelEvent* event) { FeedWheelEvent(*event, m_input); }

void HelperWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_input.OnWindowResized(width(), height());
}

void HelperWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMaximized) {
        setWindowState(state & ~Qt::WindowMaximized);
        QMetaObject::invokeMethod(
            this, [this] { m_input.OnMaximizeRequest(); }, Qt::QueuedConnection);
    } else if (state & Qt::WindowMinimized) {
        m_input.OnMinimized();
    } else {
        m_input.OnRestored();
    }
}

void HelperWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    End();
}

}  // namespace tofra
