// SPDX-License-Identifier: GPL-3.0-or-later
// The button and motion events of a container window (which Qt does not
// know) as mouse input.
#pragma once

#include "common/mouse_input.h"
#include "platform/x11/message_dispatcher.h"

namespace tofra::x11 {

// Buttons held after the event, as a mouse message has them.
uint32_t MouseButtonsOf(const PointerEvent& event);

void FeedPointer(const PointerEvent& event, MouseInput& input);

}  // namespace tofra::x11
