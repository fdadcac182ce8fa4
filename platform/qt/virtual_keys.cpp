// SPDX-License-Identifier: GPL-3.0-or-later
// The key table of the protocol.
#include "platform/qt/virtual_keys.h"

#include <QKeyEvent>

#include "common/protocol.h"

namespace tofra {
namespace {

uint32_t KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return vk::NUMPAD_0 + static_cast<uint32_t>(key - Qt::Key_0);
    }
    switch (key) {
        case Qt::Key_Asterisk:
            return vk::MULTIPLY;
        case Qt::Key_Plus:
            return vk::ADD;
        case Qt::Key_Minus:
            return vk::SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:  // the decimal key of locales with a decimal comma
            return vk::DECIMAL;
        case Qt::Key_Slash:
            return vk::DIVIDE;
        default:
            return 0;
    }
}

}  // namespace

uint32_t VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // Without Num Lock the keypad sends Home, End, arrows...: those keep their
    // usual codes, as on the old platform.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const uint32_t code = KeypadKey(key)) {
            return code;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return vk::LETTER_A + static_cast<uint32_t>(key - Qt::Key_A);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return vk::DIGIT_0 + static_cast<uint32_t>(key - Qt::Key_0);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return vk::F1 + static_cast<uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Backspace:
            return vk::BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return vk::TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::RETURN;
        case Qt::Key_Shift:
            return vk::SHIFT;
        case Qt::Key_Control:
            return vk::CONTROL;
        case Qt::Key_Alt:
            return vk::MENU;
        case Qt::Key_Escape:
            return vk::ESCAPE;
        case Qt::Key_Space:
            return vk::SPACE;
        case Qt::Key_PageUp:
            return vk::PRIOR;
        case Qt::Key_PageDown:
            return vk::NEXT;
        case Qt::Key_End:
            return vk::END;
        case Qt::Key_Home:
            return vk::HOME;
        case Qt::Key_Left:
            return vk::LEFT;
        case Qt::Key_Up:
            return vk::UP;
        case Qt::Key_Right:
            return vk::RIGHT;
        case Qt::Key_Down:
            return vk::DOWN;
        case Qt::Key_Insert:
            return vk::INSERT;
        case Qt::Key_Delete:
            return vk::DELETE_KEY;
        case Qt::Key_Minus:
            return vk::OEM_MINUS;
        default:
            return 0;
    }
}

}  // namespace tofra
