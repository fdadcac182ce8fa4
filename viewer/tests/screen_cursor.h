// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server shows as the pointer's cursor, for tests that must see
// it hidden and shown again through the server, not through Qt's own view.
#pragma once

#include <optional>

namespace tofra::testing {

// Whether the cursor the server shows now is blank (every pixel fully
// transparent), read with XFixes on a connection of its own to $DISPLAY;
// nullopt when the server cannot tell. Any thread.
std::optional<bool> PointerCursorIsBlank();

}  // namespace tofra::testing
