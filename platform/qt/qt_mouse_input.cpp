// SPDX-License-Identifier: GPL-3.0-or-later
// Qt mouse events to mouse input.
#include "platform/qt/qt_mouse_input.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace tofra {
namespace {

uint32_t ButtonsOf(Qt::MouseButtons buttons) {
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    return flags;
}

}  // namespace

void FeedMouseEvent(const QMouseEvent& event, MouseInput& input) {
    const int x = static_cast<int>(event.globalPosition().x());
    const uint32_t held = ButtonsOf(event.buttons());
    if (event.type() == QEvent::MouseMove) {
        input.OnMouse(MouseMessage::MOVE, held, x);
        return;
    }
    const bool press =
        event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (!press && event.type() != QEvent::MouseButtonRelease) return;
    switch (event.button()) {
        case Qt::LeftButton:
            input.OnMouse(press ? MouseMessage::LEFT_DOWN : MouseMessage::LEFT_UP, held, x);
            break;
        case Qt::RightButton:
            input.OnMouse(press ? MouseMessage::RIGHT_DOWN : MouseMessage::RIGHT_UP, held, x);
            break;
        case Qt::MiddleButton:
            if (press) input.OnMouse(MouseMessage::MIDDLE_DOWN, held, x);
            break;
        case Qt::BackButton:
            if (press) input.OnExtraButton(1);
            break;
        case Qt::ForwardButton:
            if (press) input.OnExtraButton(2);
            break;
        default:
            break;
    }
}

void FeedWheelEvent(const QWheelEvent& event, MouseInput& input) {
    if (event.angleDelta().y() != 0) input.OnWheel(event.angleDelta().y());
}

}  // namespace tofra
