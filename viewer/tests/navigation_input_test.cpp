// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's and the full-screen view's input tables.
#include "viewer/core/navigation_input.h"

#include <string>

#include <gtest/gtest.h>

#include "common/protocol.h"

namespace tofra {
namespace {

constexpr HeldButtons NONE_HELD{};
constexpr HeldButtons LEFT_HELD{true, false, false};
constexpr HeldButtons RIGHT_HELD{false, true, false};
constexpr HeldButtons MIDDLE_HELD{false, false, true};
constexpr HeldButtons LEFT_RIGHT_HELD{true, true, false};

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

enum class Table { MAIN_DOWN, FULL_DOWN, FULL_UP };

struct ButtonCase {
    const char* name;
    Table table;
    MouseButton button;
    HeldButtons held;
    StepCommand expected;
};

class ButtonTableTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTableTest, GivesTheCommand) {
    const ButtonCase& c = GetParam();
    StepCommand got;
    switch (c.table) {
        case Table::MAIN_DOWN:
            got = MainWindowButtonDown(c.button, c.held);
            break;
        case Table::FULL_DOWN:
            got = FullScreenButtonDown(c.button, c.held);
            break;
        case Table::FULL_UP:
            got = FullScreenButtonUp(c.button, c.held);
            break;
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTableTest,
    testing::Values(
        ButtonCase{"MainRight", Table::MAIN_DOWN, MouseButton::RIGHT, NONE_HELD, Op(StepOp::NEXT)},
        ButtonCase{"MainLeft", Table::MAIN_DOWN, MouseButton::LEFT, NONE_HELD,
                   Op(StepOp::PREVIOUS)},
        ButtonCase{"MainRightMiddleHeld", Table::MAIN_DOWN, MouseButton::RIGHT, MIDDLE_HELD,
                   Toggle(FF, F)},
        ButtonCase{"MainLeftMiddleHeld", Table::MAIN_DOWN, MouseButton::LEFT, MIDDLE_HELD,
                   Toggle(REW, F)},
        ButtonCase{"MainMiddle", Table::MAIN_DOWN, MouseButton::MIDDLE, NONE_HELD, Toggle(ADV, A)},
        ButtonCase{"MainMiddleRightHeld", Table::MAIN_DOWN, MouseButton::MIDDLE, RIGHT_HELD,
                   Restart(FF, A)},
        ButtonCase{"MainMiddleLeftHeld", Table::MAIN_DOWN, MouseButton::MIDDLE, LEFT_HELD,
                   Restart(REW, A)},
        ButtonCase{"MainMiddleBothHeldRightWins", Table::MAIN_DOWN, MouseButton::MIDDLE,
                   LEFT_RIGHT_HELD, Restart(FF, A)},
        ButtonCase{"MainX1", Table::MAIN_DOWN, MouseButton::X1, NONE_HELD, Toggle(REW, F)},
        ButtonCase{"MainX2", Table::MAIN_DOWN, MouseButton::X2, NONE_HELD, Toggle(FF, F)},
        ButtonCase{"FullRight", Table::FULL_DOWN, MouseButton::RIGHT, NONE_HELD, Op(StepOp::NEXT)},
        ButtonCase{"FullLeft", Table::FULL_DOWN, MouseButton::LEFT, NONE_HELD,
                   Op(StepOp::PREVIOUS)},
        ButtonCase{"FullRightMiddleHeldRestarts", Table::FULL_DOWN, MouseButton::RIGHT, MIDDLE_HELD,
                   Restart(FF, F)},
        ButtonCase{"FullLeftMiddleHeldRestarts", Table::FULL_DOWN, MouseButton::LEFT, MIDDLE_HELD,
                   Restart(REW, F)},
        ButtonCase{"FullMiddle", Table::FULL_DOWN, MouseButton::MIDDLE, NONE_HELD, Toggle(ADV, A)},
        ButtonCase{"FullMiddleRightHeld", Table::FULL_DOWN, MouseButton::MIDDLE, RIGHT_HELD,
                   Restart(FF, A)},
        ButtonCase{"FullMiddleLeftHeld", Table::FULL_DOWN, MouseButton::MIDDLE, LEFT_HELD,
                   Restart(REW, A)},
        ButtonCase{"FullX1", Table::FULL_DOWN, MouseButton::X1, NONE_HELD, Toggle(REW, F)},
        ButtonCase{"FullX2", Table::FULL_DOWN, MouseButton::X2, NONE_HELD, Toggle(FF, F)},
        ButtonCase{"LeftUpRightHeldCloses", Table::FULL_UP, MouseButton::LEFT, RIGHT_HELD,
                   Op(StepOp::CLOSE_VIEW)},
        ButtonCase{"RightUpLeftHeldCloses", Table::FULL_UP, MouseButton::RIGHT, LEFT_HELD,
                   Op(StepOp::CLOSE_VIEW)},
        ButtonCase{"LeftUpAloneNothing", Table::FULL_UP, MouseButton::LEFT, NONE_HELD,
                   Op(StepOp::NONE)},
        ButtonCase{"MiddleUpNothing", Table::FULL_UP, MouseButton::MIDDLE, LEFT_RIGHT_HELD,
                   Op(StepOp::NONE)}),
    [](const testing::TestParamInfo<ButtonCase>& row) { return std::string(row.param.name); });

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
