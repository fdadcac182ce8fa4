// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's cursor image through XFixes.
#include "viewer/tests/screen_cursor.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace tofra::testing {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

}  // namespace

std::optional<bool> PointerCursorIsBlank() {
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) != 0) return std::nullopt;
    // The server answers XFixes requests only after the version is agreed.
    const std::unique_ptr<xcb_xfixes_query_version_reply_t, FreeReply> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    if (!version) return std::nullopt;
    const std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, FreeReply> image(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!image) return std::nullopt;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
    const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
    for (int i = 0; i < count; ++i) {
        if ((pixels[i] >> 24) != 0) return false;  // alpha: something is drawn
    }
    return true;
}

}  // namespace tofra::testing
