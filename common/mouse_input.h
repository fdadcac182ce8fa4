// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse input on a helper's video as its state machine takes it, in the old
// platform's terms: button messages with the buttons held, the wheel and the
// two extra buttons. The helpers' windows translate their toolkit's events to
// these in one place (platform/x11).
#pragma once

#include <cstdint>

namespace tofra {

enum class MouseMessage { LEFT_DOWN, LEFT_UP, RIGHT_DOWN, RIGHT_UP, MIDDLE_DOWN, MOVE };

// Buttons held at the time of a mouse message.
inline constexpr uint32_t MK_LBUTTON = 0x01;
inline constexpr uint32_t MK_RBUTTON = 0x02;
inline constexpr uint32_t MK_MBUTTON = 0x10;

class MouseInput {
  public:
    virtual ~MouseInput() = default;
    // x: on the screen, steady while the window itself moves.
    virtual void OnMouse(MouseMessage message, uint32_t buttons, int x) = 0;
    // Below 0: turned toward the user.
    virtual void OnWheel(int delta) = 0;
    // 1: the first extra button, 2: the second.
    virtual void OnExtraButton(int which) = 0;
};

}  // namespace tofra
