// SPDX-License-Identifier: GPL-3.0-or-later
// A peer's window for tests of the message protocol: a hidden X window on a
// connection of its own (as a helper or a sampler has), recording every
// message posted to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"

namespace tofra::testing {

// GUI-test thread only; the waits run the Qt event loop, so that the program
// under test, living in the same process, goes on handling its events.
class RecordingWindow {
  public:
    explicit RecordingWindow(const char* name = "helper");
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    // Posts from this window's connection, as the peer would.
    void Post(x11::WindowId target, uint32_t number, uint32_t wParam, uint32_t lParam);
    // Until `count` messages have come; false when they did not within 5 s.
    bool WaitFor(size_t count);
    // Proves that exactly `count` messages came over `sender` so far: a
    // marker posted over `sender` now arrives after everything `sender`
    // posted before it (one connection's requests reach the server in order),
    // so once the marker is in, whatever else came before it is known. The
    // marker is not kept in got.
    bool NothingMoreThan(size_t count, x11::Connection& sender);
    // Destroys the window now, as a peer that ends does.
    void Close();

    x11::WindowId id = 0;  // 0 when there is no display
    std::vector<x11::Message> got;

  private:
    std::unique_ptr<x11::Connection> m_connection;
    std::unique_ptr<x11::MessageDispatcher> m_dispatcher;
    std::unique_ptr<x11::EventLoop> m_loop;
};

}  // namespace tofra::testing
