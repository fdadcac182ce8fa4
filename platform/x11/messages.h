// SPDX-License-Identifier: GPL-3.0-or-later
// Posting a protocol message to any window: an X ClientMessage of type
// TOFRA_MESSAGE carrying (number, wParam, lParam).
#pragma once

#include <cstdint>

#include "platform/x11/connection.h"

namespace tofra::x11 {

struct Message {
    WindowId window = 0;  // the receiving window
    uint32_t number = 0;  // WM_USER + offset or WM_KEYDOWN (common/protocol.h)
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// Posts the message to `target` and flushes. Never blocks, never waits for
// the receiver; a message to a window that does not exist (or no longer
// does) is lost without notice and leaves the connection usable.
void PostMessage(Connection& connection, WindowId target, uint32_t number, uint32_t wParam,
                 uint32_t lParam);

}  // namespace tofra::x11
