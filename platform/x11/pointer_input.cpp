// SPDX-License-Identifier: GPL-3.0-or-later
// Container pointer events to mouse input.
#include "platform/x11/pointer_input.h"

namespace tofra::x11 {

uint32_t MouseButtonsOf(const PointerEvent& event) {
    uint32_t flags = 0;
    if (event.held & POINTER_LEFT) flags |= MK_LBUTTON;
    if (event.held & POINTER_MIDDLE) flags |= MK_MBUTTON;
    if (event.held & POINTER_RIGHT) flags |= MK_RBUTTON;
    return flags;
}

void FeedPointer(const PointerEvent& event, MouseInput& input) {
    const uint32_t held = MouseButtonsOf(event);
    const int x = event.rootX;
    if (event.kind == PointerEvent::Kind::Motion) {
        input.OnMouse(MouseMessage::MOVE, held, x);
        return;
    }
    const bool press = event.kind == PointerEvent::Kind::Press;
    switch (event.button) {
        case 1:
            input.OnMouse(press ? MouseMessage::LEFT_DOWN : MouseMessage::LEFT_UP, held, x);
            break;
        case 2:
            if (press) input.OnMouse(MouseMessage::MIDDLE_DOWN, held, x);
            break;
        case 3:
            input.OnMouse(press ? MouseMessage::RIGHT_DOWN : MouseMessage::RIGHT_UP, held, x);
            break;
        case 4:
            if (press) input.OnWheel(120);
            break;
        case 5:
            if (press) input.OnWheel(-120);
            break;
        case 8:
            if (press) input.OnExtraButton(1);
            break;
        case 9:
            if (press) input.OnExtraButton(2);
            break;
        default:
            break;
    }
}

}  // namespace tofra::x11
