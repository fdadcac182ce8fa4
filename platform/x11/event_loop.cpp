// SPDX-License-Identifier: GPL-3.0-or-later
// Blocking and non-blocking event reading over xcb.
#include "platform/x11/event_loop.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tofra::x11 {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

EventLoop::EventLoop(Connection& connection, MessageDispatcher& dispatcher)
    : m_connection(connection), m_dispatcher(dispatcher) {}

EventLoop::End EventLoop::Run() { return RunFor(std::chrono::milliseconds::max()); }

EventLoop::End EventLoop::RunFor(std::chrono::milliseconds limit) {
    m_quit = false;
    const bool forever = limit == std::chrono::milliseconds::max();
    const Clock::time_point deadline = forever ? Clock::time_point::max() : Clock::now() + limit;
    for (;;) {
        if (!DispatchPending()) {
            return End::ConnectionLost;
        }
        if (m_quit) {
            return End::Quit;
        }
        int timeout = -1;
        if (!forever) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return End::TimedOut;
            }
            timeout = static_cast<int>(std::min<long long>(left, 60'000));
        }
        pollfd descriptor{xcb_get_file_descriptor(m_connection.Raw()), POLLIN, 0};
        if (poll(&descriptor, 1, timeout) < 0 && errno != EINTR) {
            return End::ConnectionLost;
        }
    }
}

void EventLoop::Quit() { m_quit = true; }

bool EventLoop::DispatchPending() {
    m_connection.Flush();
    // Stops between events once a handler asked to quit, leaving the rest queued.
    while (!m_quit) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection.Raw());
        if (event == nullptr) {
            break;
        }
        // Errors (response type 0) of unchecked requests are nobody's business.
        if (event->response_type != 0) {
            m_dispatcher.Dispatch(event);
        }
        std::free(event);
        m_connection.Flush();
    }
    return m_connection.IsAlive();
}

}  // namespace tofra::x11
