// SPDX-License-Identifier: GPL-3.0-or-later
// The key table: every Qt key the protocol knows, and some it does not.
#include "platform/qt/virtual_keys.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QKeyEvent>

#include "common/protocol.h"

namespace tofra {
namespace {

struct KeyRow {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    uint32_t expected;
};

const KeyRow KEY_ROWS[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 0x08},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 0x09},
    {"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
    {"Return", Qt::Key_Return, Qt::NoModifier, 0x0D},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 0x10},
    {"Control", Qt::Key_Control, Qt::ControlModifier, 0x11},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, 0x12},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 0x1B},
    {"Space", Qt::Key_Space, Qt::NoModifier, 0x20},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier, 0x21},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 0x22},
    {"End", Qt::Key_End, Qt::NoModifier, 0x23},
    {"Home", Qt::Key_Home, Qt::NoModifier, 0x24},
    {"ShiftHome", Qt::Key_Home, Qt::ShiftModifier, 0x24},
    {"Left", Qt::Key_Left, Qt::NoModifier, 0x25},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0x26},
    {"Right", Qt::Key_Right, Qt::NoModifier, 0x27},
    {"Down", Qt::Key_Down, Qt::NoModifier, 0x28},
    {"Insert", Qt::Key_Insert, Qt::NoModifier, 0x2D},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 0x2E},
    {"Digit0", Qt::Key_0, Qt::NoModifier, 0x30},
    {"Digit9", Qt::Key_9, Qt::NoModifier, 0x39},
    {"LetterA", Qt::Key_A, Qt::NoModifier, 0x41},
    {"LetterMShifted", Qt::Key_M, Qt::ShiftModifier, 0x4D},
    {"LetterZ", Qt::Key_Z, Qt::NoModifier, 0x5A},
    {"Keypad0", Qt::Key_0, Qt::KeypadModifier, 0x60},
    {"Keypad9", Qt::Key_9, Qt::KeypadModifier, 0x69},
    {"KeypadMultiply", Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
    {"KeypadAdd", Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
    {"KeypadSubtract", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
    {"KeypadDecimal", Qt::Key_Period, Qt::KeypadModifier, 0x6E},
    {"KeypadDivide", Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
    // Num Lock off: the keypad's navigation keys are the ordinary ones.
    {"KeypadHome", Qt::Key_Home, Qt::KeypadModifier, 0x24},
    {"KeypadDelete", Qt::Key_Delete, Qt::KeypadModifier, 0x2E},
    {"F1", Qt::Key_F1, Qt::NoModifier, 0x70},
    {"F4", Qt::Key_F4, Qt::NoModifier, 0x73},
    {"F12", Qt::Key_F12, Qt::NoModifier, 0x7B},
    {"MainRowMinus", Qt::Key_Minus, Qt::NoModifier, 0xBD},
    {"F13HasNoCode", Qt::Key_F13, Qt::NoModifier, 0},
    {"MainRowPlusHasNoCode", Qt::Key_Plus, Qt::NoModifier, 0},
    {"PeriodHasNoCode", Qt::Key_Period, Qt::NoModifier, 0},
    {"CapsLockHasNoCode", Qt::Key_CapsLock, Qt::NoModifier, 0},
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(VirtualKeyTest, TranslatesKey) {
    const KeyRow& row = GetParam();
    const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers);
    EXPECT_EQ(VirtualKeyOf(event), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeyTest, ::testing::ValuesIn(KEY_ROWS),
                         [](const ::testing::TestParamInfo<KeyRow>& row) {
                             return std::string(row.param.name);
                         });

TEST(VirtualKeyTest, AgreesWithProtocolConstants) {
    EXPECT_EQ(VirtualKeyOf(QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier)),
              vk::Letter('S'));
    EXPECT_EQ(VirtualKeyOf(QKeyEvent(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier)),
              vk::Function(7));
    EXPECT_EQ(VirtualKeyOf(QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier)),
              vk::DELETE_KEY);
}

}  // namespace
}  // namespace tofra

int main(int argc, char** argv) {
    // Key events need an application object, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
