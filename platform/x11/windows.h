// SPDX-License-Identifier: GPL-3.0-or-later
// Raw windows of our own: the never-mapped message window of a program
// without Qt, and moving a window into another one for embedding.
#pragma once

#include <string_view>

#include "platform/x11/connection.h"

namespace tofra::x11 {

// Creates a 1×1 window on the root that is never mapped, with WM_CLASS
// "<className>" (instance and class alike); it receives posted messages like
// any other window. 0 when the server refuses. The caller destroys it.
WindowId CreateHiddenWindow(Connection& connection, std::string_view className);

// Creates and maps a black child window of `parent` at (x, y) with the
// given size, in the screen's own depth and visual so that it can move into
// any other window: the container a video is drawn into (its id is a player's
// `wid`). It selects button presses, releases and pointer motion, which a
// MessageDispatcher hands to the window's pointer handler, and no keys, so
// keys typed over it reach whoever has the focus. 0 when the server refuses
// (for example when `parent` is gone). The caller destroys it.
WindowId CreateContainerWindow(Connection& connection, WindowId parent, int x, int y, int width,
                               int height);

// Creates and maps a black child window over the whole of `parent` (a
// container of the given size) that selects no events, so that pointer
// events pass to the container: the window another program draws into. It
// stays mapped in its container for its whole life, so that what is done to
// the container (shown, hidden, moved into another window) is never seen as
// a map or unmap of the drawing program's parent. 0 when the server refuses.
WindowId CreateDrawingWindow(Connection& connection, WindowId parent, int width, int height);

// Destroys one of our own windows and flushes; errors are dropped.
void DestroyWindow(Connection& connection, WindowId window);

// Moves and resizes one of our windows inside its parent (a container
// following its host's size); errors are dropped, then flushes.
void MoveResizeWindow(Connection& connection, WindowId window, int x, int y, int width, int height);

// Moves `window` into `newParent` at (x, y) with the given size: unmap,
// reparent, configure, map, then flush. Works with or without a window
// manager. False when the server refused the reparent (one of the two windows
// is gone); the other errors are dropped.
bool ReparentWindow(Connection& connection, WindowId window, WindowId newParent, int x, int y,
                    int width, int height);

// Moves any program's top-level window, keeping its size, so that its frame's
// top-left corner lies at (x, y) of the screen, raises it and asks the window
// manager to make it the active window (a pager's request, which focus
// stealing prevention lets through; without a window manager it gets the
// input focus). Errors (the window is gone) are dropped, then flushes.
void MoveAndActivateTopLevel(Connection& connection, WindowId window, int x, int y);

}  // namespace tofra::x11
