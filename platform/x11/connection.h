// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to the X server with the atoms the Tofra programs share,
// interned once. Programs without Qt open their own; Qt programs wrap Qt's
// (see qt_connection.h), never a second one.
#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace tofra::x11 {

// An X11 window id, as it crosses between the programs.
using WindowId = uint32_t;

struct AtomSet {
    uint32_t tofraMessage = 0;  // TOFRA_MESSAGE, the type of every posted message
    uint32_t utf8String = 0;    // UTF8_STRING
    uint32_t netWmName = 0;     // _NET_WM_NAME
    uint32_t wmName = 0;        // WM_NAME
    uint32_t wmClass = 0;       // WM_CLASS
};

// Not thread-safe: use a Connection on the thread that dispatches its events
// (the GUI thread in a Qt program).
class Connection {
  public:
    // Opens a connection of its own to $DISPLAY; nullptr when there is no
    // display or it refuses us. The connection is closed with the object.
    static std::unique_ptr<Connection> Open();

    // Wraps a connection that somebody else owns and closes (Qt's); nullptr
    // when `connection` is null or broken. The screen is the one $DISPLAY
    // names.
    static std::unique_ptr<Connection> Borrow(xcb_connection_t* connection);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* Raw() const { return m_connection; }
    WindowId Root() const { return m_root; }
    const AtomSet& Atoms() const { return m_atoms; }

    // Sends what is buffered; requests of one connection reach the server in
    // order, so a window text set before a message is there when it arrives.
    void Flush();

    // Waits until the server has handled every request sent so far (one round
    // trip). A server drops what it has not yet read from a client that hangs
    // up, so a program syncs before it ends after a last post.
    void Sync();

    // False once the server has closed the connection.
    bool IsAlive() const;

  private:
    Connection(xcb_connection_t* connection, bool owned, int screen);

    xcb_connection_t* m_connection;
    bool m_owned;
    WindowId m_root = 0;
    AtomSet m_atoms;
};

}  // namespace tofra::x11
