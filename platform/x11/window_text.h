// SPDX-License-Identifier: GPL-3.0-or-later
// Window texts that other programs read: _NET_WM_NAME and WM_NAME, both
// UTF8_STRING, never cut.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/x11/connection.h"

namespace tofra::x11 {

// Sets the text of one of our own windows (a raw window, or a Qt widget's
// native window) as both _NET_WM_NAME and WM_NAME, whole, and flushes. An
// error (the window is gone) is dropped. A message posted afterwards on the
// same connection arrives after the text.
void SetWindowText(Connection& connection, WindowId window, std::string_view utf8);

// The text of any window, in UTF-8: _NET_WM_NAME, else WM_NAME (UTF8_STRING
// as it stands, STRING converted from Latin-1, other types as their bytes).
// "" when the window has neither; std::nullopt when the window does not
// exist. Waits for the server's reply (not for the window's owner).
std::optional<std::string> WindowText(Connection& connection, WindowId window);

}  // namespace tofra::x11
