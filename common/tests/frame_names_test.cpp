// SPDX-License-Identifier: GPL-3.0-or-later
// Frame names in both directions, on the worked examples and their edge cases.
#include "common/frame_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tofra {
namespace {

struct FrameRow {
    const char* name;
    std::string framePath;
    std::size_t prefixLength;
    std::optional<std::string> videoPath;  // empty: no video behind the frame
    Hundredths position;
    HelperKind helper;
};

class FrameNameTable : public ::testing::TestWithParam<FrameRow> {};

TEST_P(FrameNameTable, PrefixAndVideo) {
    const FrameRow& row = GetParam();
    const std::size_t prefix = FramePrefixLength(row.framePath);
    EXPECT_EQ(prefix, row.prefixLength);
    if (prefix == 0) return;

    const std::optional<FrameVideo> video = VideoOfFrame(row.framePath, prefix);
    ASSERT_EQ(video.has_value(), row.videoPath.has_value());
    if (!video) return;
    EXPECT_EQ(video->videoPath, *row.videoPath);
    EXPECT_EQ(video->position, row.position);
    EXPECT_EQ(video->helper, row.helper);
}

const HelperKind P = HelperKind::PLAYER;
const HelperKind B = HelperKind::BEXMO;

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameNameTable,
    ::testing::Values(
        FrameRow{"Clip", "/v/jpg/clip.avi.0001250.jpg", 15, "/v/clip.avi", 1250, P},
        FrameRow{"RealMedia", "/v/jpg/talk.rm.0360000.jpg", 14, "/v/talk.rm", 360000, B},
        FrameRow{"RamIsRealMedia", "/v/jpg/talk.ram.0000100.jpg", 15, "/v/talk.ram", 100, B},
        FrameRow{"BlanksInFolderAndName", "/my videos/jpg/a b.mpg.0000007.jpg", 22,
                 "/my videos/a b.mpg", 7, P},
        FrameRow{"OtherFrameFolderName", "/v/other/x.wmv.0012345.jpg", 14, "/v/x.wmv", 12345, P},
        FrameRow{"PlainPicture", "/photos/holiday.jpg", 0, std::nullopt, 0, P},
        FrameRow{"EightDigits", "/v/jpg/clip.avi.12345678.jpg", 0, std::nullopt, 0, P},
        FrameRow{"PositionZero", "/v/jpg/clip.avi.0000000.jpg", 15, "/v/clip.avi", 0, P},
        FrameRow{"LeadingZerosAreDecimal", "/v/jpg/clip.avi.0000010.jpg", 15, "/v/clip.avi", 10, P},
        FrameRow{"SeveralDotsInName", "/v/jpg/a.b.avi.0000100.jpg", 14, "/v/a.b.avi", 100, P},
        FrameRow{"FrameInRootHasNoVideo", "/clip.avi.0000100.jpg", 9, std::nullopt, 0, P},
        FrameRow{"FrameFolderInRoot", "/jpg/clip.avi.0000100.jpg", 13, "/clip.avi", 100, P},
        FrameRow{"RelativeNameHasNoVideo", "jpg/clip.avi.0000100.jpg", 12, std::nullopt, 0, P},
        FrameRow{"EmptyVideoName", "/v/jpg/.0000100.jpg", 7, std::nullopt, 0, P},
        FrameRow{"UpperCaseRmIsPlayer", "/v/jpg/clip.RM.0000001.jpg", 14, "/v/clip.RM", 1, P},
        FrameRow{"WebmIsPlayer", "/v/jpg/clip.webm.0000001.jpg", 16, "/v/clip.webm", 1, P},
        FrameRow{"OgmIsPlayer", "/v/jpg/clip.ogm.0000001.jpg", 15, "/v/clip.ogm", 1, P},
        FrameRow{"OnlyFirstDigitExamined", "/v/jpg/c.avi.0x00000.jpg", 12, "/v/c.avi", 0, P},
        FrameRow{"ExtensionNotExamined", "/v/jpg/c.avi.0000042.png", 12, "/v/c.avi", 42, P},
        FrameRow{"Utf8Names", "/ビデオ/jpg/動画.avi.0000100.jpg", 25, "/ビデオ/動画.avi", 100, P},
        FrameRow{"NoDot", "/v/jpg/clip", 0, std::nullopt, 0, P},
        FrameRow{"ShortPath", ".0000001.jpg", 0, std::nullopt, 0, P}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct NameRow {
    const char* name;
    std::string videoPath;
    Hundredths position;
    std::string frameFolder;
    std::string frameFile;
};

class FrameFileNameTable : public ::testing::TestWithParam<NameRow> {};

TEST_P(FrameFileNameTable, BuildsNameAndReadsItBack) {
    const NameRow& row = GetParam();
    EXPECT_EQ(FrameFolderOf(row.videoPath), row.frameFolder);
    const std::string name = FrameFileNameOf(row.videoPath, row.position);
    EXPECT_EQ(name, row.frameFile);

    const std::size_t prefix = FramePrefixLength(name);
    if (row.position >= 10'000'000) {
        EXPECT_EQ(prefix, 0u) << "positions beyond seven digits are not recognised";
        return;
    }
    const std::optional<FrameVideo> video = VideoOfFrame(name, prefix);
    ASSERT_TRUE(video.has_value());
    EXPECT_EQ(video->videoPath, row.videoPath);
    EXPECT_EQ(video->position, row.position);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FrameFileNameTable,
    ::testing::Values(
        NameRow{"Clip", "/v/clip.avi", 1250, "/v/jpg", "/v/jpg/clip.avi.0001250.jpg"},
        NameRow{"Zero", "/v/clip.avi", 0, "/v/jpg", "/v/jpg/clip.avi.0000000.jpg"},
        NameRow{"SevenDigits", "/v/clip.avi", 9'999'999, "/v/jpg", "/v/jpg/clip.avi.9999999.jpg"},
        NameRow{"EightDigits", "/v/clip.avi", 10'000'000, "/v/jpg", "/v/jpg/clip.avi.10000000.jpg"},
        NameRow{"Blanks", "/my videos/a b.mpg", 7, "/my videos/jpg",
                "/my videos/jpg/a b.mpg.0000007.jpg"},
        NameRow{"CaseKept", "/v/CLIP.AVI", 1, "/v/jpg", "/v/jpg/CLIP.AVI.0000001.jpg"},
        NameRow{"DotsInFolder", "/a.b/c.d.e", 3, "/a.b/jpg", "/a.b/jpg/c.d.e.0000003.jpg"},
        NameRow{"VideoInRoot", "/clip.avi", 5, "/jpg", "/jpg/clip.avi.0000005.jpg"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(HundredthsOf, ConvertsSecondsAsTheWritersDo) {
    struct Row {
        double seconds;
        Hundredths expected;
    };
    const Row rows[] = {
        {0.0, 0},
        {0.29, 29},  // 28.999... + 0.1 truncates to 29, not 28
        {12.5, 1250},
        {10.0, 1000},
        {99999.0, 9'999'900},
        {-0.5, -49},  // truncation is toward zero
        {1e12, std::numeric_limits<Hundredths>::max()},
        {-1e12, std::numeric_limits<Hundredths>::min()},
        {std::nan(""), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(HundredthsOf(row.seconds), row.expected);
    }
}

TEST(VideoOfFrame, RefusesPrefixLengthsThatDoNotEndAtThePositionDot) {
    const std::string frame = "/v/jpg/clip.avi.0001250.jpg";
    for (const std::size_t length : {std::size_t{0}, std::size_t{14}, std::size_t{16},
                                     frame.size() - 1, frame.size(), frame.size() + 10}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(VideoOfFrame(frame, length).has_value());
    }
}

TEST(HelperKindOf, LooksAtTheLastByteOfTheFileName) {
    struct Row {
        const char* path;
        HelperKind expected;
    };
    const Row rows[] = {
        {"/v/talk.rm", B},   {"/v/talk.ram", B},
        {"/v/clip.RM", P},   {"/v/clip.avi", P},
        {"/v/clip.webm", P}, {"/v/clip.ogm", P},
        {"film", B},         {"/v.rm/clip", P},
        {"/webm/x.wm", B},   {"", P},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(HelperKindOf(row.path), row.expected);
    }
}

}  // namespace
}  // namespace tofra
