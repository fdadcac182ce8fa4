// SPDX-License-Identifier: GPL-3.0-or-later
// Which stepping operation each key, button and wheel turn of the main window
// and the full-screen view stands for: the two windows' input tables.
#pragma once

#include <cstdint>

#include "common/mouse_input.h"

namespace tofra {

// The main window's action numbers, fed by the folder tree's keys and the wheel.
enum class NavigationAction {
    NONE = 0,
    TOGGLE_AUTO_ADVANCE = 1,
    TOGGLE_FAST_FORWARD = 2,
    TOGGLE_FAST_REWIND = 3,
    NEXT_GROUP = 4,
    PREVIOUS_GROUP = 5,
    PREVIOUS_PICTURE = 6,
    FULL_SCREEN = 7,
    PREVIEW_SIZE_TOGGLE = 8,
};

inline constexpr int AUTO_ADVANCE_TIMER_BASE = 1436;
inline constexpr int FAST_STEP_TIMER_BASE = 1493;

// Auto-advance runs forward at the window's own interval; fast-forward and
// rewind at the fast-step interval.
enum class StepTimerKind { AUTO_ADVANCE, FAST_FORWARD, FAST_REWIND };

enum class StepOp {
    NONE,           // not ours: default handling
    NEXT,           // stop the timer, next picture with wrap-around
    PREVIOUS,       // stop the timer, previous picture with wrap-around
    TOGGLE_TIMER,   // stop a running timer, else start `timer`
    RESTART_TIMER,  // stop any timer and start `timer`
    NEXT_GROUP,     // group jumps stop the timer themselves
    PREVIOUS_GROUP,
    CLOSE_VIEW,  // the full-screen view's cancel
};

struct StepCommand {
    StepOp op = StepOp::NONE;
    StepTimerKind timer = StepTimerKind::AUTO_ADVANCE;
    int timerBase = 0;
    friend bool operator==(const StepCommand&, const StepCommand&) = default;
};

// Folder-tree keys by virtual-key code; Home with Shift is the size toggle.
NavigationAction ActionForTreeKey(uint32_t virtualKey, bool shiftHeld);
// Negative delta (towards the user): next group.
NavigationAction ActionForWheel(int delta);
// The main window's stepping form of an action (actions 7 and 8 are the
// window's own and give StepOp::NONE).
StepCommand MainWindowCommand(NavigationAction action);
// A mouse message with the buttons held (the MK_* flags); only presses count.
StepCommand MainWindowMouse(MouseMessage message, uint32_t held);
// The same in the full-screen view, where releases count too.
StepCommand FullScreenMouse(MouseMessage message, uint32_t held);
// Extra button 1 or 2, the same in both windows.
StepCommand ExtraButtonCommand(int which);

StepCommand FullScreenKey(uint32_t virtualKey);
StepCommand FullScreenWheel(int delta);

}  // namespace tofra
