// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's mouse events as mouse input (common/mouse_input.h): the one mapping
// for the helpers' windows and the viewer's.
#pragma once

#include <cstdint>
#include <optional>

#include "common/mouse_input.h"

class QMouseEvent;
class QWheelEvent;

namespace tofra {

// A press, release or move as mouse input: a message with the buttons held
// (MK_*, the pressed one among them) and x on the screen, or the press of an
// extra button. Neither for the other buttons and kinds.
struct MouseEventInput {
    std::optional<MouseMessage> message;
    uint32_t held = 0;
    int x = 0;
    int extraButton = 0;  // 1 or 2 when one was pressed
};
MouseEventInput MouseInputOf(const QMouseEvent& event);

// MouseInputOf handed to `input`.
void FeedMouseEvent(const QMouseEvent& event, MouseInput& input);
void FeedWheelEvent(const QWheelEvent& event, MouseInput& input);

}  // namespace tofra
