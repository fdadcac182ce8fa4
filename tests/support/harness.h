// SPDX-License-Identifier: GPL-3.0-or-later
// What the integration tests share when they talk to another program: waiting
// on an event loop with a deadline, taking a message from what has arrived, and
// window ids in the form their command lines carry.
#pragma once

#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/x11/event_loop.h"
#include "platform/x11/messages.h"
#include "tests/support/waiting.h"

namespace tofra::testing {

// "%x": lower-case hexadecimal without prefix.
inline std::string HexOf(x11::WindowId window) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, window, 16).ptr;
    return std::string(digits, end);
}

// The tail "MODE PARTNER_HEX" of the programs the tests start as their peers.
struct PeerStart {
    std::string mode;
    x11::WindowId partner = 0;
};
inline std::optional<PeerStart> ParsePeerStart(std::string_view tail) {
    const std::size_t blank = tail.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    PeerStart start{std::string(tail.substr(0, blank))};
    const std::string_view hex = tail.substr(blank + 1);
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), start.partner, 16);
    if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    return start;
}

// RunUntil over the event loop of a program without Qt; the message handlers
// call loop.Quit() so that done() is looked at after each of them.
template <typename Done>
bool RunLoopUntil(x11::EventLoop& loop, Done done, std::chrono::milliseconds limit) {
    return RunUntil(
        done,
        [&loop](std::chrono::milliseconds left) {
            return loop.RunFor(left) != x11::EventLoop::End::ConnectionLost;
        },
        limit);
}

// Removes and returns the first message numbered `number`, if one has come.
inline std::optional<x11::Message> TakeMessage(std::deque<x11::Message>& inbox, uint32_t number) {
    for (auto it = inbox.begin(); it != inbox.end(); ++it) {
        if (it->number == number) {
            const x11::Message message = *it;
            inbox.erase(it);
            return message;
        }
    }
    return std::nullopt;
}

}  // namespace tofra::testing
