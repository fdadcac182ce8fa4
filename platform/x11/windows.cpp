// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, destroying and reparenting raw windows.
#include "platform/x11/windows.h"

#include <xcb/xcb.h>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace tofra::x11 {
namespace {

void Discard(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_discard_reply(c, cookie.sequence);
}

void Configure(xcb_connection_t* c, WindowId window, int x, int y, int width, int height) {
    // Sizes below one pixel are a BadValue; a host of no size gets a 1×1 guest.
    const uint32_t geometry[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                 static_cast<uint32_t>(std::max(width, 1)),
                                 static_cast<uint32_t>(std::max(height, 1))};
    Discard(c, xcb_configure_window_checked(c, window,
                                            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                            geometry));
}

}  // namespace

WindowId CreateHiddenWindow(Connection& connection, std::string_view className) {
    xcb_connection_t* c = connection.Raw();
    const WindowId window = xcb_generate_id(c);
    // InputOnly: it draws nothing and needs no visual, yet holds properties and
    // receives client messages.
    xcb_generic_error_t* error = xcb_request_check(
        c,
        xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, connection.Root(), 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr));
    if (error != nullptr) {
        std::free(error);
        return 0;
    }
    std::string wmClass(className);
    wmClass += '\0';
    wmClass += className;
    wmClass += '\0';
    Discard(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window,
                                           connection.Atoms().wmClass, XCB_ATOM_STRING, 8,
                                           static_cast<uint32_t>(wmClass.size()), wmClass.data()));
    connection.Flush();
    return window;
}

namespace {

WindowId CreateBlackChild(Connection& connection, WindowId parent, int x, int y, int width,
                          int height, uint32_t eventMask) {
    xcb_connection_t* c = connection.Raw();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const WindowId window = xcb_generate_id(c);
    // The screen's own depth and visual rather than the parent's: the container
    // moves between parents (a toolkit's window, another program's, a
    // full-screen one), which need not share them; with its own colormap and
    // border it may live in any of them.
    const uint32_t values[] = {screen->black_pixel, screen->black_pixel, eventMask,
                               screen->default_colormap};
    xcb_generic_error_t* error = xcb_request_check(
        c,
        xcb_create_window_checked(
            c, screen->root_depth, window, parent, static_cast<int16_t>(x), static_cast<int16_t>(y),
            static_cast<uint16_t>(std::max(width, 1)), static_cast<uint16_t>(std::max(height, 1)),
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values));
    if (error != nullptr) {
        std::free(error);
        return 0;
    }
    Discard(c, xcb_map_window_checked(c, window));
    connection.Flush();
    return window;
}

}  // namespace

WindowId CreateContainerWindow(Connection& connection, WindowId parent, int x, int y, int width,
                               int height) {
    return CreateBlackChild(connection, parent, x, y, width, height,
                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION);
}

WindowId CreateDrawingWindow(Connection& connection, WindowId parent, int width, int height) {
    return CreateBlackChild(connection, parent, 0, 0, width, height, 0);
}

void DestroyWindow(Connection& connection, WindowId window) {
    Discard(connection.Raw(), xcb_destroy_window_checked(connection.Raw(), window));
    connection.Flush();
}

void MoveResizeWindow(Connection& connection, WindowId window, int x, int y, int width,
                      int height) {
    Configure(connection.Raw(), window, x, y, width, height);
    connection.Flush();
}

bool ReparentWindow(Connection& connection, WindowId window, WindowId newParent, int x, int y,
                    int width, int height) {
    xcb_connection_t* c = connection.Raw();
    Discard(c, xcb_unmap_window_checked(c, window));
    const xcb_void_cookie_t reparent = xcb_reparent_window_checked(
        c, window, newParent, static_cast<int16_t>(x), static_cast<int16_t>(y));
    Configure(c, window, x, y, width, height);
    Discard(c, xcb_map_window_checked(c, window));
    xcb_generic_error_t* error = xcb_request_check(c, reparent);
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    return true;
}

namespace {

uint32_t InternAtom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// A request to the window manager about a client window (EWMH), as a pager
// sends it so that focus stealing prevention lets it through.
void AskWindowManager(Connection& connection, WindowId window, uint32_t type,
                      const std::array<uint32_t, 5>& data) {
    if (type == 0) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_connection_t* c = connection.Raw();
    Discard(c, xcb_send_event_checked(
                   c, 0, connection.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event)));
}

// The widths of the frame a window manager put around `window` (left, right,
// top, bottom); zeros without one.
std::array<uint32_t, 4> FrameExtents(xcb_connection_t* c, WindowId window) {
    std::array<uint32_t, 4> extents{};
    const uint32_t atom = InternAtom(c, "_NET_FRAME_EXTENTS");
    if (atom == 0) return extents;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (reply != nullptr && xcb_get_property_value_length(reply) == 16) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        for (std::size_t i = 0; i < extents.size(); ++i) extents[i] = values[i];
    }
    std::free(reply);
    return extents;
}

}  // namespace

void MoveAndActivateTopLevel(Connection& connection, WindowId window, int x, int y) {
    xcb_connection_t* c = connection.Raw();
    // Asked for by the client window's own place, which every window manager
    // reads alike (static gravity): inside the frame.
    const std::array<uint32_t, 4> frame = FrameExtents(c, window);
    const uint32_t clientX = static_cast<uint32_t>(x) + frame[0];
    const uint32_t clientY = static_cast<uint32_t>(y) + frame[2];
    const uint32_t place[] = {clientX, clientY, XCB_STACK_MODE_ABOVE};
    Discard(c,
            xcb_configure_window_checked(
                c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE,
                place));
    constexpr uint32_t STATIC_GRAVITY = 10;
    constexpr uint32_t X_AND_Y = (1u << 8) | (1u << 9);
    constexpr uint32_t FROM_PAGER = 2u << 12;
    AskWindowManager(connection, window, InternAtom(c, "_NET_MOVERESIZE_WINDOW"),
                     {STATIC_GRAVITY | X_AND_Y | FROM_PAGER, clientX, clientY, 0, 0});
    AskWindowManager(connection, window, InternAtom(c, "_NET_ACTIVE_WINDOW"),
                     {2, XCB_CURRENT_TIME, 0, 0, 0});
    // Without a window manager nobody answers the request above.
    Discard(c,
            xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
    connection.Flush();
}

}  // namespace tofra::x11
