// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap block every capture writes and the frame writer reads.
#include "common/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tofra {
namespace {

uint32_t Field(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

TEST(BitmapTest, RowsArePaddedToFourBytes) {
    struct Row {
        uint32_t width;
        size_t stride;
    };
    for (const Row& row : {Row{1, 4}, Row{2, 8}, Row{3, 12}, Row{4, 12}, Row{5, 16}, Row{160, 480},
                           Row{161, 484}, Row{0, 0}}) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(BitmapStride(row.width), row.stride);
    }
    EXPECT_EQ(BitmapBlockSize(5, 3), 40u + 16u * 3u);
}

TEST(BitmapTest, MadeBlocksCarryTheWholeHeader) {
    DibPicture picture = DibPicture::Make(5, 3);
    EXPECT_EQ(picture.width, 5);
    EXPECT_EQ(picture.height, 3);
    ASSERT_EQ(picture.block.size(), BitmapBlockSize(5, 3));
    const uint8_t* header = picture.block.data();
    EXPECT_EQ(Field(header, 4), 40u);
    EXPECT_EQ(Field(header + 4, 4), 5u);
    EXPECT_EQ(Field(header + 8, 4), 3u);  // positive: bottom-up
    EXPECT_EQ(Field(header + 12, 2), 1u);
    EXPECT_EQ(Field(header + 14, 2), 24u);
    EXPECT_EQ(Field(header + 16, 4), 0u);  // no compression
    EXPECT_EQ(Field(header + 20, 4), 16u * 3u);
    for (int at = 24; at < 40; ++at) EXPECT_EQ(header[at], 0) << at;
    EXPECT_EQ(picture.Pixels(), picture.block.data() + 40);
    for (size_t at = 40; at < picture.block.size(); ++at) EXPECT_EQ(picture.block[at], 0) << at;
}

}  // namespace
}  // namespace tofra
