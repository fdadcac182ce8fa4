// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop of a program without Qt: reads its own connection's events
// and feeds them to a MessageDispatcher.
#pragma once

#include <chrono>

#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"

namespace tofra::x11 {

// Single-threaded; both references must outlive the loop.
class EventLoop {
  public:
    EventLoop(Connection& connection, MessageDispatcher& dispatcher);

    enum class End { Quit, TimedOut, ConnectionLost };

    // Waits for events and dispatches them until a handler calls Quit() or the
    // X server closes the connection.
    End Run();

    // The same, giving up after `limit`.
    End RunFor(std::chrono::milliseconds limit);

    // Makes Run() return once the current handler is done.
    void Quit();

    // Dispatches the events already received, without waiting, so that long
    // work can look at its messages between steps. False when the connection
    // is lost.
    bool DispatchPending();

  private:
    Connection& m_connection;
    MessageDispatcher& m_dispatcher;
    bool m_quit = false;
};

}  // namespace tofra::x11
