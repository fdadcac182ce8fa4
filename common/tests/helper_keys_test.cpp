// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers' key table.
#include "common/helper_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "common/protocol.h"

namespace tofra {
namespace {

struct KeyRow {
    const char* name;
    uint32_t key;
    bool shift;
    bool fullScreen;
    HelperKey expected;
};

class HelperKeyTable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(HelperKeyTable, AsksFor) {
    const KeyRow& row = GetParam();
    EXPECT_EQ(HelperKeyOf(row.key, row.shift, row.fullScreen), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HelperKeyTable,
    ::testing::Values(
        KeyRow{"F1", vk::F1, false, false, HelperKey::ABOUT},
        KeyRow{"F1FullScreen", vk::F1, false, true, HelperKey::ABOUT},
        KeyRow{"Back", vk::BACK, false, false, HelperKey::STEP_BACK},
        KeyRow{"Return", vk::RETURN, false, true, HelperKey::STEP_FORWARD},
        KeyRow{"Space", vk::SPACE, false, false, HelperKey::TOGGLE_PLAY},
        KeyRow{"PageUp", vk::PRIOR, false, false, HelperKey::RUN_BACKWARD},
        KeyRow{"PageDown", vk::NEXT, false, false, HelperKey::RUN_FORWARD},
        KeyRow{"EscapeFullScreen", vk::ESCAPE, false, true, HelperKey::LEAVE_FULL_SCREEN},
        KeyRow{"EscapeInAWindow", vk::ESCAPE, false, false, HelperKey::NONE},
        KeyRow{"Home", vk::HOME, false, false, HelperKey::FULL_SCREEN_TOGGLE},
        KeyRow{"ShiftHome", vk::HOME, true, false, HelperKey::SIZE_TOGGLE},
        KeyRow{"ShiftHomeFullScreen", vk::HOME, true, true, HelperKey::FULL_SCREEN_TOGGLE},
        KeyRow{"End", vk::END, false, false, HelperKey::EMBEDDING_TOGGLE},
        KeyRow{"EndFullScreen", vk::END, false, true, HelperKey::NONE},
        KeyRow{"Insert", vk::INSERT, false, false, HelperKey::PREVIOUS_GROUP},
        KeyRow{"Delete", vk::DELETE_KEY, false, false, HelperKey::NEXT_GROUP},
        KeyRow{"M", vk::Letter('M'), false, false, HelperKey::MUTE},
        KeyRow{"KeypadMinusIsM", vk::Letter('M') + 0x20, false, false, HelperKey::MUTE},
        KeyRow{"S", vk::Letter('S'), false, true, HelperKey::CAPTURE},
        KeyRow{"F4IsS", vk::Letter('S') + 0x20, false, false, HelperKey::CAPTURE},
        KeyRow{"OtherLetter", vk::Letter('A'), false, false, HelperKey::NONE},
        KeyRow{"F2FoldsToNothing", vk::F1 + 1, false, false, HelperKey::NONE},
        KeyRow{"Left", vk::LEFT, false, false, HelperKey::NONE}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace tofra
