// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/viewer_stand_in.h"

#include <spawn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "platform/x11/windows.h"

extern char** environ;

namespace tofra::testing {

using namespace std::chrono_literals;

ViewerStandIn::~ViewerStandIn() { EndOfHelper(0ms); }

bool ViewerStandIn::StartHelper(const std::string& program, const std::string& tail) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(tail.c_str()),
                            nullptr};
    return posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

Ending ViewerStandIn::EndOfHelper(std::chrono::milliseconds limit) {
    const Ending ending = WaitForExit(m_pid, limit);
    m_pid = 0;
    return ending;
}

bool ViewerStandIn::OpenViewerWindows(int x, int y) {
    m_connection = x11::Connection::Open();
    if (!m_connection) return false;
    m_dispatcher = std::make_unique<x11::MessageDispatcher>(*m_connection);
    xcb_connection_t* conn = m_connection->Raw();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    m_viewer = xcb_generate_id(conn);
    const uint32_t black[] = {screen->black_pixel};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, m_viewer, screen->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 800, 500, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, black);
    m_host = xcb_generate_id(conn);
    const uint32_t grey[] = {0x808080};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, m_host, m_viewer, 10, 40, 640, 360, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, grey);
    xcb_map_window(conn, m_host);
    xcb_map_window(conn, m_viewer);
    m_carrier = x11::CreateHiddenWindow(*m_connection, "TofraCarrier");
    m_connection->Flush();
    m_dispatcher->SetMessageHandler(
        m_viewer, [this](const x11::Message& message) { m_received.push_back(message); });
    // Mapped and placed before the helper comes.
    return WaitUntil([this] { return Viewable(m_host); }, 5s);
}

void ViewerStandIn::Pump() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->Raw())) {
        m_dispatcher->Dispatch(event);
        free(event);
    }
}

bool ViewerStandIn::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return PollUntil(
        [&] {
            Pump();
            return done();
        },
        limit);
}

bool ViewerStandIn::Viewable(uint32_t window) {
    xcb_connection_t* conn = m_connection->Raw();
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

Rgb ViewerStandIn::PixelOf(uint32_t window, int x, int y) {
    xcb_connection_t* conn = m_connection->Raw();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 1, 1, 0xffffffff),
        nullptr);
    Rgb rgb{-1000, -1000, -1000};
    if (reply && xcb_get_image_data_length(reply) >= 4) {
        const uint8_t* data = xcb_get_image_data(reply);
        rgb = {data[2], data[1], data[0]};
    }
    free(reply);
    return rgb;
}

}  // namespace tofra::testing
