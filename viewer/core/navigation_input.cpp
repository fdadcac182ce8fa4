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

// X button 1 rewinds, 2 fast-forwards; the same in both windows.
StepCommand XButton(MouseButton button) {
    return Toggle(
        button == MouseButton::X1 ? StepTimerKind::FAST_REWIND : StepTimerKind::FAST_FORWARD,
        FAST_STEP_TIMER_BASE);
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

StepCommand MainWindowButtonDown(MouseButton button, HeldButtons held) {
    switch (button) {
        case MouseButton::RIGHT:
            return held.middle ? Toggle(StepTimerKind::FAST_FORWARD, FAST_STEP_TIMER_BASE)
                               : Plain(StepOp::NEXT);
        case MouseButton::LEFT:
            return held.middle ? Toggle(StepTimerKind::FAST_REWIND, FAST_STEP_TIMER_BASE)
                               : Plain(StepOp::PREVIOUS);
        case MouseButton::MIDDLE:
            if (held.right) return Restart(StepTimerKind::FAST_FORWARD, AUTO_ADVANCE_TIMER_BASE);
            if (held.left) return Restart(StepTimerKind::FAST_REWIND, AUTO_ADVANCE_TIMER_BASE);
            return Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
        case MouseButton::X1:
        case MouseButton::X2:
            return XButton(button);
    }
    return Plain(StepOp::NONE);
}

StepCommand FullScreenButtonDown(MouseButton button, HeldButtons held) {
    switch (button) {
        case MouseButton::RIGHT:
            return held.middle ? Restart(StepTimerKind::FAST_FORWARD, FAST_STEP_TIMER_BASE)
                               : Plain(StepOp::NEXT);
        case MouseButton::LEFT:
            return held.middle ? Restart(StepTimerKind::FAST_REWIND, FAST_STEP_TIMER_BASE)
                               : Plain(StepOp::PREVIOUS);
        case MouseButton::MIDDLE:
            if (held.right) return Restart(StepTimerKind::FAST_FORWARD, AUTO_ADVANCE_TIMER_BASE);
            if (held.left) return Restart(StepTimerKind::FAST_REWIND, AUTO_ADVANCE_TIMER_BASE);
            return Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
        case MouseButton::X1:
        case MouseButton::X2:
            return XButton(button);
    }
    return Plain(StepOp::NONE);
}

StepCommand FullScreenButtonUp(MouseButton button, HeldButtons held) {
    const bool chord =
        (button == MouseButton::LEFT && held.right) || (button == MouseButton::RIGHT && held.left);
    return Plain(chord ? StepOp::CLOSE_VIEW : StepOp::NONE);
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
