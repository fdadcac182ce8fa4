// SPDX-License-Identifier: GPL-3.0-or-later
// Opening or wrapping the connection and interning the shared atoms.
#include "platform/x11/connection.h"

#include <xcb/xcb.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tofra::x11 {
namespace {

xcb_screen_t* ScreenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_screen_t* first = it.rem > 0 ? it.data : nullptr;
    for (; it.rem > 0; --number, xcb_screen_next(&it)) {
        if (number == 0) {
            return it.data;
        }
    }
    return first;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(connection, true, screen));
}

std::unique_ptr<Connection> Connection::Borrow(xcb_connection_t* connection) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    return std::unique_ptr<Connection>(new Connection(connection, false, screen));
}

Connection::Connection(xcb_connection_t* connection, bool owned, int screen)
    : m_connection(connection), m_owned(owned) {
    if (xcb_screen_t* s = ScreenOf(connection, screen)) {
        m_root = s->root;
    }
    // All requests first, then the replies: one round trip for every atom.
    constexpr std::array<std::string_view, 3> names{"TOFRA_MESSAGE", "UTF8_STRING", "_NET_WM_NAME"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (size_t i = 0; i < names.size(); ++i) {
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(names[i].size()), names[i].data());
    }
    std::array<uint32_t*, names.size()> targets{&m_atoms.tofraMessage, &m_atoms.utf8String,
                                                &m_atoms.netWmName};
    for (size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        if (reply != nullptr) {
            *targets[i] = reply->atom;
            std::free(reply);
        }
    }
    m_atoms.wmName = XCB_ATOM_WM_NAME;
    m_atoms.wmClass = XCB_ATOM_WM_CLASS;
}

Connection::~Connection() {
    if (m_owned) {
        Sync();
        xcb_disconnect(m_connection);
    }
}

void Connection::Flush() { xcb_flush(m_connection); }

void Connection::Sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool Connection::IsAlive() const { return xcb_connection_has_error(m_connection) == 0; }

}  // namespace tofra::x11
