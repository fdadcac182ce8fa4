// Pointer events of the video container and window sizes, read with xcb.
#include "platform/media/video_window_events.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tofra {

std::optional<VideoPointerEvent> VideoPointerEventOf(const void* xcbEvent, uint32_t videoWindow) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    const uint8_t type = event->response_type & 0x7f;
    VideoPointerEvent result;
    uint16_t state = 0;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* button = static_cast<const xcb_button_press_event_t*>(xcbEvent);
        if (button->event != videoWindow) return std::nullopt;
        result.kind = type == XCB_BUTTON_PRESS ? VideoPointerEvent::Kind::PRESS
                                               : VideoPointerEvent::Kind::RELEASE;
        result.button = button->detail;
        result.rootX = button->root_x;
        state = button->state;
    } else if (type == XCB_MOTION_NOTIFY) {
        const auto* motion = static_cast<const xcb_motion_notify_event_t*>(xcbEvent);
        if (motion->event != videoWindow) return std::nullopt;
        result.rootX = motion->root_x;
        state = motion->state;
    } else {
        return std::nullopt;
    }
    result.leftHeld = (state & XCB_BUTTON_MASK_1) != 0;
    result.middleHeld = (state & XCB_BUTTON_MASK_2) != 0;
    result.rightHeld = (state & XCB_BUTTON_MASK_3) != 0;
    return result;
}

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
