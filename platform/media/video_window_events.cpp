// SPDX-License-Identifier: GPL-3.0-or-later
// Window sizes, read with xcb.
#include "platform/media/video_window_events.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tofra {

std::optional<VideoSize> WindowClientSize(x11::Connection& connection, uint32_t window) {
    xcb_connection_t* conn = connection.Raw();
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (!reply) return std::nullopt;
    const VideoSize size{reply->width, reply->height};
    free(reply);
    return size;
}

}  // namespace tofra
