// SPDX-License-Identifier: GPL-3.0-or-later
// What the program needs of X about the video window without speaking xcb:
// window sizes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/playback_graph.h"
#include "platform/x11/connection.h"

namespace tofra {

// The size of any window's inside; nullopt when it does not exist. Waits for
// the server's reply.
std::optional<VideoSize> WindowClientSize(x11::Connection& connection, uint32_t window);

}  // namespace tofra
