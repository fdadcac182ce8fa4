// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's side of a helper program (player, bexmo), played by a test:
// the viewer's main window, the video area (host) inside it and the path
// carrier, on a connection of the test's own, with every message that comes
// to the main window kept in order; and the helper's process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "tests/support/test_jpeg.h"
#include "tests/support/waiting.h"

namespace tofra::testing {

class ViewerStandIn {
  public:
    ViewerStandIn() = default;
    // A helper still running is killed and collected.
    ~ViewerStandIn();
    ViewerStandIn(const ViewerStandIn&) = delete;
    ViewerStandIn& operator=(const ViewerStandIn&) = delete;

    // Connects and makes the windows: the main window (800×500) at (x, y),
    // the host (640×360) at (10, 40) inside it. False without a display or
    // when the host is not viewable in time.
    bool OpenViewerWindows(int x, int y);

    // Handles the events that have come.
    void Pump();

    // Polls `done`, handling the events in between, until it holds or
    // `limit` has passed: most conditions here are the server's window
    // state, which no event of ours announces. Returns done().
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    bool Viewable(uint32_t window);

    // Starts the helper `program` (a path) with a command line's tail as its
    // one argument; its process id goes to m_pid.
    bool StartHelper(const std::string& program, const std::string& tail);
    // Waits for the helper's end; one that outlives `limit` is killed.
    Ending EndOfHelper(std::chrono::milliseconds limit);

    // One pixel of what a window shows on screen, children included; far
    // out of range when it cannot be read.
    Rgb PixelOf(uint32_t window, int x, int y);

  protected:
    std::unique_ptr<x11::Connection> m_connection;
    std::unique_ptr<x11::MessageDispatcher> m_dispatcher;
    uint32_t m_viewer = 0;
    uint32_t m_host = 0;
    uint32_t m_carrier = 0;
    std::vector<x11::Message> m_received;
    // The helper's process; 0 once it has been waited for.
    pid_t m_pid = 0;
};

}  // namespace tofra::testing
