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

MouseEventInput MouseInputOf(const QMouseEvent& event) {
    MouseEventInput input;
    input.x = static_cast<int>(event.globalPosition().x());
    input.held = ButtonsOf(event.buttons());
    if (event.type() == QEvent::MouseMove) {
        input.message = MouseMessage::MOVE;
        return input;
    }
    const bool press =
        event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (!press && event.type() != QEvent::MouseButtonRelease) return input;
    switch (event.button()) {
        case Qt::LeftButton:
            input.message = press ? MouseMessage::LEFT_DOWN : MouseMessage::LEFT_UP;
            break;
        case Qt::RightButton:
            input.message = press ? MouseMessage::RIGHT_DOWN : MouseMessage::RIGHT_UP;
            break;
        case Qt::MiddleButton:
            if (press) input.message = MouseMessage::MIDDLE_DOWN;
            break;
        case Qt::BackButton:
            if (press) input.extraButton = 1;
            break;
        case Qt::ForwardButton:
            if (press) input.extraButton = 2;
            break;
        default:
            break;
    }
    return input;
}

void FeedMouseEvent(const QMouseEvent& event, MouseInput& input) {
    const MouseEventInput mouse = MouseInputOf(event);
    if (mouse.message) input.OnMouse(*mouse.message, mouse.held, mouse.x);
    if (mouse.extraButton != 0) input.OnExtraButton(mouse.extraButton);
}

void FeedWheelEvent(const QWheelEvent& event, MouseInput& input) {
    if (event.angleDelta().y() != 0) input.OnWheel(event.angleDelta().y());
}

}  // namespace tofra
