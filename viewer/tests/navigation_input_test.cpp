// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's and the full-screen view's input tables.
#include "viewer/core/navigation_input.h"

#include <string>

#include <gtest/gtest.h>

#include "common/protocol.h"

namespace tofra {
namespace {

// Held buttons as Qt reports them: a pressed button among them, a released
// one not.
constexpr uint32_t L = MK_LBUTTON;
constexpr uint32_t R = MK_RBUTTON;
constexpr uint32_t M = MK_MBUTTON;

constexpr StepCommand Op(StepOp op) { return {op, StepTimerKind::AUTO_ADVANCE, 0}; }
constexpr StepCommand Toggle(StepTimerKind kind, int base) {
    return {StepOp::TOGGLE_TIMER, kind, base};
}
constexpr StepCommand Restart(StepTimerKind kind, int base) {
    return {StepOp::RESTART_TIMER, kind, base};
}
constexpr auto ADV = StepTimerKind::AUTO_ADVANCE;
constexpr auto FF = StepTimerKind::FAST_FORWARD;
constexpr auto REW = StepTimerKind::FAST_REWIND;
constexpr int A = AUTO_ADVANCE_TIMER_BASE;
constexpr int F = FAST_STEP_TIMER_BASE;

enum class Table { MAIN, FULL };

struct ButtonCase {
    const char* name;
    Table table;
    MouseMessage message;
    uint32_t held;
    StepCommand expected;
};

class ButtonTableTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTableTest, GivesTheCommand) {
    const ButtonCase& c = GetParam();
    const StepCommand got = c.table == Table::MAIN ? MainWindowMouse(c.message, c.held)
                                                   : FullScreenMouse(c.message, c.held);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTableTest,
    testing::Values(
        ButtonCase{"MainRight", Table::MAIN, MouseMessage::RIGHT_DOWN, R, Op(StepOp::NEXT)},
        ButtonCase{"MainLeft", Table::MAIN, MouseMessage::LEFT_DOWN, L, Op(StepOp::PREVIOUS)},
        ButtonCase{"MainRightMiddleHeld", Table::MAIN, MouseMessage::RIGHT_DOWN, R | M,
                   Toggle(FF, F)},
        ButtonCase{"MainLeftMiddleHeld", Table::MAIN, MouseMessage::LEFT_DOWN, L | M,
                   Toggle(REW, F)},
        ButtonCase{"MainMiddle", Table::MAIN, MouseMessage::MIDDLE_DOWN, M, Toggle(ADV, A)},
        ButtonCase{"MainMiddleRightHeld", Table::MAIN, MouseMessage::MIDDLE_DOWN, M | R,
                   Restart(FF, A)},
        ButtonCase{"MainMiddleLeftHeld", Table::MAIN, MouseMessage::MIDDLE_DOWN, M | L,
                   Restart(REW, A)},
        ButtonCase{"MainMiddleBothHeldRightWins", Table::MAIN, MouseMessage::MIDDLE_DOWN, M | L | R,
                   Restart(FF, A)},
        ButtonCase{"MainReleaseNothing", Table::MAIN, MouseMessage::LEFT_UP, R, Op(StepOp::NONE)},
        ButtonCase{"MainMoveNothing", Table::MAIN, MouseMessage::MOVE, R, Op(StepOp::NONE)},
        ButtonCase{"FullRight", Table::FULL, MouseMessage::RIGHT_DOWN, R, Op(StepOp::NEXT)},
        ButtonCase{"FullLeft", Table::FULL, MouseMessage::LEFT_DOWN, L, Op(StepOp::PREVIOUS)},
        ButtonCase{"FullRightMiddleHeldRestarts", Table::FULL, MouseMessage::RIGHT_DOWN, R | M,
                   Restart(FF, F)},
        ButtonCase{"FullLeftMiddleHeldRestarts", Table::FULL, MouseMessage::LEFT_DOWN, L | M,
                   Restart(REW, F)},
        ButtonCase{"FullMiddle", Table::FULL, MouseMessage::MIDDLE_DOWN, M, Toggle(ADV, A)},
        ButtonCase{"FullMiddleRightHeld", Table::FULL, MouseMessage::MIDDLE_DOWN, M | R,
                   Restart(FF, A)},
        ButtonCase{"FullMiddleLeftHeld", Table::FULL, MouseMessage::MIDDLE_DOWN, M | L,
                   Restart(REW, A)},
        ButtonCase{"LeftUpRightHeldCloses", Table::FULL, MouseMessage::LEFT_UP, R,
                   Op(StepOp::CLOSE_VIEW)},
        ButtonCase{"RightUpLeftHeldCloses", Table::FULL, MouseMessage::RIGHT_UP, L,
                   Op(StepOp::CLOSE_VIEW)},
        ButtonCase{"LeftUpAloneNothing", Table::FULL, MouseMessage::LEFT_UP, 0, Op(StepOp::NONE)},
        ButtonCase{"LeftUpMiddleHeldNothing", Table::FULL, MouseMessage::LEFT_UP, M,
                   Op(StepOp::NONE)},
        ButtonCase{"MoveBothHeldNothing", Table::FULL, MouseMessage::MOVE, L | R,
                   Op(StepOp::NONE)}),
    [](const testing::TestParamInfo<ButtonCase>& row) { return std::string(row.param.name); });

// Extra button 1 rewinds, 2 fast-forwards, in both windows.
TEST(ExtraButtonTest, RewindsAndFastForwards) {
    EXPECT_EQ(ExtraButtonCommand(1), Toggle(REW, F));
    EXPECT_EQ(ExtraButtonCommand(2), Toggle(FF, F));
}

struct KeyCase {
    const char* name;
    uint32_t key;
    bool shift;
    NavigationAction treeAction;
    StepCommand mainCommand;
    StepCommand fullCommand;
};

class KeyTableTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableTest, MapsInBothWindows) {
    const KeyCase& c = GetParam();
    const NavigationAction action = ActionForTreeKey(c.key, c.shift);
    EXPECT_EQ(action, c.treeAction);
    EXPECT_EQ(MainWindowCommand(action), c.mainCommand);
    EXPECT_EQ(FullScreenKey(c.key), c.fullCommand);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    testing::Values(KeyCase{"Backspace", vk::BACK, false, NavigationAction::PREVIOUS_PICTURE,
                            Op(StepOp::PREVIOUS), Op(StepOp::PREVIOUS)},
                    KeyCase{"Space", vk::SPACE, false, NavigationAction::TOGGLE_AUTO_ADVANCE,
                            Toggle(ADV, A), Toggle(ADV, A)},
                    KeyCase{"PageUp", vk::PRIOR, false, NavigationAction::TOGGLE_FAST_REWIND,
                            Toggle(REW, A), Toggle(REW, A)},
                    KeyCase{"PageDown", vk::NEXT, false, NavigationAction::TOGGLE_FAST_FORWARD,
                            Toggle(FF, A), Toggle(FF, A)},
                    KeyCase{"Home", vk::HOME, false, NavigationAction::FULL_SCREEN,
                            Op(StepOp::NONE), Op(StepOp::CLOSE_VIEW)},
                    KeyCase{"ShiftHome", vk::HOME, true, NavigationAction::PREVIEW_SIZE_TOGGLE,
                            Op(StepOp::NONE), Op(StepOp::CLOSE_VIEW)},
                    KeyCase{"Insert", vk::INSERT, false, NavigationAction::PREVIOUS_GROUP,
                            Op(StepOp::PREVIOUS_GROUP), Op(StepOp::PREVIOUS_GROUP)},
                    KeyCase{"Delete", vk::DELETE_KEY, false, NavigationAction::NEXT_GROUP,
                            Op(StepOp::NEXT_GROUP), Op(StepOp::NEXT_GROUP)},
                    KeyCase{"Enter", vk::RETURN, false, NavigationAction::NONE, Op(StepOp::NONE),
                            Op(StepOp::NEXT)},
                    KeyCase{"Escape", vk::ESCAPE, false, NavigationAction::NONE, Op(StepOp::NONE),
                            Op(StepOp::CLOSE_VIEW)},
                    KeyCase{"ArrowDown", vk::DOWN, false, NavigationAction::NONE, Op(StepOp::NONE),
                            Op(StepOp::NONE)},
                    KeyCase{"LetterA", vk::Letter('A'), false, NavigationAction::NONE,
                            Op(StepOp::NONE), Op(StepOp::NONE)}),
    [](const testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(WheelTable, TowardsTheUserIsNextGroup) {
    EXPECT_EQ(ActionForWheel(-120), NavigationAction::NEXT_GROUP);
    EXPECT_EQ(ActionForWheel(120), NavigationAction::PREVIOUS_GROUP);
    EXPECT_EQ(FullScreenWheel(-120), Op(StepOp::NEXT_GROUP));
    EXPECT_EQ(FullScreenWheel(120), Op(StepOp::PREVIOUS_GROUP));
}

}  // namespace
}  // namespace tofra
