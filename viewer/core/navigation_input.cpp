// SPDX-License-Identifier: GPL-3.0-or-later
// The input tables of the main window and the full-screen view.
#include "viewer/core/navigation_input.h"

#include "common/protocol.h"

namespace tofra {

namespace {

constexpr StepCommand Toggle(StepTimerKind kind, int base) {
    return {StepOp::TOGGLE_TIMER, kind, base};
}
constexpr StepCommand Restart(StepTimerKind kind, int base) {
    return {StepOp::RESTART_TIMER, kind, base};
}
constexpr StepCommand Plain(StepOp op) { return {op, StepTimerKind::AUTO_ADVANCE, 0}; }

// Right steps forward and left back; with the middle held they run fast, the
// main window toggling that run and the full-screen view restarting it. The
// middle runs auto-advance, or restarts the run of the side held.
StepCommand ButtonDown(MouseMessage message, uint32_t held, bool fastRunRestarts) {
    const bool middleHeld = (held & MK_MBUTTON) != 0;
    const auto fastRun = [fastRunRestarts](StepTimerKind kind) {
        return fastRunRestarts ? Restart(kind, FAST_STEP_TIMER_BASE)
                               : Toggle(kind, FAST_STEP_TIMER_BASE);
    };
    switch (message) {
        case MouseMessage::RIGHT_DOWN:
            return middleHeld ? fastRun(StepTimerKind::FAST_FORWARD) : Plain(StepOp::NEXT);
        case MouseMessage::LEFT_DOWN:
            return middleHeld ? fastRun(StepTimerKind::FAST_REWIND) : Plain(StepOp::PREVIOUS);
        case MouseMessage::MIDDLE_DOWN:
            if ((held & MK_RBUTTON) != 0) {
                return Restart(StepTimerKind::FAST_FORWARD, AUTO_ADVANCE_TIMER_BASE);
            }
            if ((held & MK_LBUTTON) != 0) {
                return Restart(StepTimerKind::FAST_REWIND, AUTO_ADVANCE_TIMER_BASE);
            }
            return Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
        case MouseMessage::LEFT_UP:
        case MouseMessage::RIGHT_UP:
        case MouseMessage::MOVE:
            break;
    }
    return Plain(StepOp::NONE);
}

}  // namespace

NavigationAction ActionForTreeKey(uint32_t virtualKey, bool shiftHeld) {
    switch (virtualKey) {
        case vk::BACK:
            return NavigationAction::PREVIOUS_PICTURE;
        case vk::SPACE:
            return NavigationAction::TOGGLE_AUTO_ADVANCE;
        case vk::PRIOR:
            return NavigationAction::TOGGLE_FAST_REWIND;
        case vk::NEXT:
            return NavigationAction::TOGGLE_FAST_FORWARD;
        case vk::HOME:
            return shiftHeld ? NavigationAction::PREVIEW_SIZE_TOGGLE
                             : NavigationAction::FULL_SCREEN;
        case vk::INSERT:
            return NavigationAction::PREVIOUS_GROUP;
        case vk::DELETE_KEY:
            return NavigationAction::NEXT_GROUP;
        default:
            return NavigationAction::NONE;
    }
}

NavigationAction ActionForWheel(int delta) {
    return delta < 0 ? NavigationAction::NEXT_GROUP : NavigationAction::PREVIOUS_GROUP;
}

StepCommand MainWindowCommand(NavigationAction action) {
    switch (action) {
        case NavigationAction::TOGGLE_AUTO_ADVANCE:
            return Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
        case NavigationAction::TOGGLE_FAST_FORWARD:
            return Toggle(StepTimerKind::FAST_FORWARD, AUTO_ADVANCE_TIMER_BASE);
        case NavigationAction::TOGGLE_FAST_REWIND:
            return Toggle(StepTimerKind::FAST_REWIND, AUTO_ADVANCE_TIMER_BASE);
        case NavigationAction::NEXT_GROUP:
            return Plain(StepOp::NEXT_GROUP);
        case NavigationAction::PREVIOUS_GROUP:
            return Plain(StepOp::PREVIOUS_GROUP);
        case NavigationAction::PREVIOUS_PICTURE:
            return Plain(StepOp::PREVIOUS);
        case NavigationAction::NONE:
        case NavigationAction::FULL_SCREEN:
        case NavigationAction::PREVIEW_SIZE_TOGGLE:
            break;
    }
    return Plain(StepOp::NONE);
}

StepCommand MainWindowMouse(MouseMessage message, uint32_t held) {
    return ButtonDown(message, held, false);
}

StepCommand FullScreenMouse(MouseMessage message, uint32_t held) {
    // Releasing one of left and right while the other is held: the chord.
    const bool chord = (message == MouseMessage::LEFT_UP && (held & MK_RBUTTON) != 0) ||
                       (message == MouseMessage::RIGHT_UP && (held & MK_LBUTTON) != 0);
    if (chord) return Plain(StepOp::CLOSE_VIEW);
    return ButtonDown(message, held, true);
}

StepCommand ExtraButtonCommand(int which) {
    return Toggle(which == 1 ? StepTimerKind::FAST_REWIND : StepTimerKind::FAST_FORWARD,
                  FAST_STEP_TIMER_BASE);
}

StepCommand FullScreenKey(uint32_t virtualKey) {
    switch (virtualKey) {
        case vk::RETURN:
            return Plain(StepOp::NEXT);
        case vk::ESCAPE:
        case vk::HOME:
            return Plain(StepOp::CLOSE_VIEW);
        case vk::BACK:
            return Plain(StepOp::PREVIOUS);
        case vk::SPACE:
            return Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
        case vk::PRIOR:
            return Toggle(StepTimerKind::FAST_REWIND, AUTO_ADVANCE_TIMER_BASE);
        case vk::NEXT:
            return Toggle(StepTimerKind::FAST_FORWARD, AUTO_ADVANCE_TIMER_BASE);
        case vk::INSERT:
            return Plain(StepOp::PREVIOUS_GROUP);
        case vk::DELETE_KEY:
            return Plain(StepOp::NEXT_GROUP);
        default:
            return Plain(StepOp::NONE);
    }
}

StepCommand FullScreenWheel(int delta) {
    return Plain(delta < 0 ? StepOp::NEXT_GROUP : StepOp::PREVIOUS_GROUP);
}

}  // namespace tofra
