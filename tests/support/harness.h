// SPDX-License-Identifier: GPL-3.0-or-later
// What the integration tests share when they talk to another program: waiting
// for a condition with a deadline, taking a message from what has arrived, and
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

// Calls step(timeLeft) until done() holds or `limit` has passed; step waits
// for and handles whatever may change done(), and returns false when nothing
// more can come (the connection is lost). Returns done().
template <typename Done, typename Step>
bool RunUntil(Done done, Step step, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0) || !step(left)) return done();
    }
    return true;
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
