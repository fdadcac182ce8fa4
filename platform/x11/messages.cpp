// SPDX-License-Identifier: GPL-3.0-or-later
// The wire form of a posted message.
#include "platform/x11/messages.h"

#include <xcb/xcb.h>
#include <cstring>

namespace tofra::x11 {

void PostMessage(Connection& connection, WindowId target, uint32_t number, uint32_t wParam,
                 uint32_t lParam) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = connection.Atoms().tofraMessage;
    event.data.data32[0] = number;
    event.data.data32[1] = wParam;
    event.data.data32[2] = lParam;
    // Checked, so a BadWindow for a vanished target is held for this request
    // alone; discarding it drops that error without waiting for the server.
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(connection.Raw(), 0, target, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&event));
    xcb_discard_reply(connection.Raw(), cookie.sequence);
    connection.Flush();
}

}  // namespace tofra::x11
