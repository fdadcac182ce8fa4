// SPDX-License-Identifier: GPL-3.0-or-later
// The messages between the message-layer tests and message_peer, a program
// without Qt that answers them over the real X protocol. Numbers above the
// protocol's range, so they never meet a real program's.
#pragma once

#include <cstdint>

#include "common/protocol.h"

namespace tofra::peer {

inline constexpr uint32_t READY = WM_USER + 900;  // peer → test: (peer window, 0)
inline constexpr uint32_t PING = WM_USER + 901;   // test → peer: (w, l)
inline constexpr uint32_t PONG = WM_USER + 902;   // peer → test: the same (w, l)
inline constexpr uint32_t COPY_TEXT =
    WM_USER + 903;  // test → peer: (window, 0): take its text as ours
inline constexpr uint32_t TEXT_COPIED =
    WM_USER + 904;  // peer → test: (peer window, 0 = copied, 1 = no window)
inline constexpr uint32_t POST_TO = WM_USER + 905;  // test → peer: (window, 0): post a PING there
inline constexpr uint32_t POSTED = WM_USER + 906;   // peer → test: (0, 0) after POST_TO
inline constexpr uint32_t RESIZE =
    WM_USER + 907;  // test → peer: (width, height) of the peer window
inline constexpr uint32_t QUIT = WM_USER + 908;  // test → peer: end without destroying anything

// Exit codes of the peer.
inline constexpr int EXIT_QUIT = 0;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_PARTNER_GONE = 3;
inline constexpr int EXIT_NO_DISPLAY = 4;

}  // namespace tofra::peer
