// SPDX-License-Identifier: GPL-3.0-or-later
// Reading window texts as other programs and toolkits leave them: which
// property wins, how its type is read, and texts larger than one reply.
#include "platform/x11/window_text.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <string>

#include "platform/x11/windows.h"

namespace tofra::x11 {
namespace {

struct Property {
    bool netWmName;  // else WM_NAME
    bool utf8;       // else STRING
    std::string bytes;
};

struct TextRow {
    const char* name;
    std::vector<Property> properties;
    std::string expected;
};

class WindowTextReadTest : public ::testing::TestWithParam<TextRow> {};

void Put(Connection& connection, WindowId window, const Property& property) {
    const uint32_t name =
        property.netWmName ? connection.Atoms().netWmName : connection.Atoms().wmName;
    const uint32_t type =
        property.utf8 ? connection.Atoms().utf8String : static_cast<uint32_t>(XCB_ATOM_STRING);
    xcb_change_property(connection.Raw(), XCB_PROP_MODE_REPLACE, window, name, type, 8,
                        static_cast<uint32_t>(property.bytes.size()), property.bytes.data());
}

TEST_P(WindowTextReadTest, ReadsAsOtherProgramsWrite) {
    std::unique_ptr<Connection> connection = Connection::Open();
    ASSERT_NE(connection, nullptr);
    const WindowId window = CreateHiddenWindow(*connection, "TofraTest");
    for (const Property& property : GetParam().properties) {
        Put(*connection, window, property);
    }
    EXPECT_EQ(WindowText(*connection, window), GetParam().expected);
}

const TextRow TEXT_ROWS[] = {
    {"Nothing", {}, ""},
    {"WmNameUtf8", {{false, true, "動画.avi"}}, "動画.avi"},
    {"WmNameLatin1", {{false, false, "caf\xe9 \xc0"}}, "café À"},
    {"NetWmNameWins", {{false, false, "old"}, {true, true, "新しい"}}, "新しい"},
    {"EmptyNetWmNameWins", {{false, true, "old"}, {true, true, ""}}, ""},
    {"BeyondOneReply",
     {{true, true, std::string(5 << 20, 'x') + "終"}},
     std::string(5 << 20, 'x') + "終"},
};

INSTANTIATE_TEST_SUITE_P(Rows, WindowTextReadTest, ::testing::ValuesIn(TEXT_ROWS),
                         [](const ::testing::TestParamInfo<TextRow>& row) {
                             return std::string(row.param.name);
                         });

TEST(WindowTextWriteTest, WritesBothPropertiesAsUtf8) {
    std::unique_ptr<Connection> connection = Connection::Open();
    ASSERT_NE(connection, nullptr);
    const WindowId window = CreateHiddenWindow(*connection, "TofraTest");
    SetWindowText(*connection, window, "ビデオ a.mpg");
    for (const uint32_t property : {connection->Atoms().netWmName, connection->Atoms().wmName}) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection->Raw(),
                                   xcb_get_property(connection->Raw(), 0, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 100),
                                   nullptr);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->type, connection->Atoms().utf8String);
        EXPECT_EQ(std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<size_t>(xcb_get_property_value_length(reply))),
                  "ビデオ a.mpg");
        std::free(reply);
    }
}

}  // namespace
}  // namespace tofra::x11
