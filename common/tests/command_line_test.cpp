// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers' command lines: what the viewer builds and what each helper
// reads back, with the path rule's edge cases.
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/tests/comma_locale.h"

namespace tofra {
namespace {

TEST(BuildCommandLines, FormatsEachLine) {
    struct Row {
        const char* name;
        CommandLine line;
        const char* program;
        const char* tail;
    };
    const Row rows[] = {
        {"PlayerEmbedded",
         BuildPlayCommandLine(HelperKind::PLAYER, "/my videos/a b.mpg", 1250, 0x1a2b, 0x3c4d, true),
         "player", "/my videos/a b.mpg 1250 1a2b 3c4d 1"},
        {"BexmoOwnWindow",
         BuildPlayCommandLine(HelperKind::BEXMO, "/v/talk.rm", 0, 0xabcdef01, 0, false), "bexmo",
         "/v/talk.rm 0 abcdef01 0 0"},
        {"Sampling", BuildSamplingCommandLine(0.0, 10.0, 99999.0, 0xabc), "sampling",
         "0.000000 10.000000 99999.000000 abc"},
        {"SamplingDialogTimes", BuildSamplingCommandLine(1.5, 0.25, 3.0, 0x1a2b), "sampling",
         "1.500000 0.250000 3.000000 1a2b"},
        {"SamplingFractions", BuildSamplingCommandLine(2.5, 0.29, 1e-7, 0x1), "sampling",
         "2.500000 0.290000 0.000000 1"},
        {"BexmoSampling", BuildBexmoSamplingCommandLine(1.5, 0.25, 3.0, 0x1a2b), "bexmo",
         "150 25 300 1a2b"},
        {"BexmoSamplingRounding", BuildBexmoSamplingCommandLine(0.29, 10.0, 99999.0, 0xff), "bexmo",
         "29 1000 9999900 ff"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.line.program, row.program);
        EXPECT_EQ(row.line.tail, row.tail);
    }
}

TEST(BuildCommandLines, UseThePointWhateverTheLocale) {
    testing::ScopedCommaLocale locale;
    if (!locale.Problem().empty()) GTEST_SKIP() << locale.Problem();
    EXPECT_EQ(BuildSamplingCommandLine(2.5, 10.0, 99999.0, 0x10).tail,
              "2.500000 10.000000 99999.000000 10");
    const SamplingCommand read = ParseSamplingCommandLine("2.5 0.25 3.75 10");
    EXPECT_DOUBLE_EQ(read.startSec, 2.5);
    EXPECT_DOUBLE_EQ(read.intervalSec, 0.25);
    EXPECT_DOUBLE_EQ(read.endSec, 3.75);
}

struct PlayerRow {
    const char* name;
    const char* tail;
    PlayerCommand expected;
};

class PlayerCommandLineTable : public ::testing::TestWithParam<PlayerRow> {};

TEST_P(PlayerCommandLineTable, Parses) {
    const PlayerRow& row = GetParam();
    const PlayerCommand command = ParsePlayerCommandLine(row.tail);
    EXPECT_EQ(command.mediaPath, row.expected.mediaPath);
    EXPECT_DOUBLE_EQ(command.startSeconds, row.expected.startSeconds);
    EXPECT_EQ(command.viewerWindow, row.expected.viewerWindow);
    EXPECT_EQ(command.hostWindow, row.expected.hostWindow);
    EXPECT_EQ(command.embedded, row.expected.embedded);
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerCommandLineTable,
    ::testing::Values(
        PlayerRow{"BlanksInPath",
                  "/my videos/a b.mpg 1250 1a2b 3c4d 1",
                  {"/my videos/a b.mpg", 12.5, 0x1a2b, 0x3c4d, true}},
        PlayerRow{
            "PositionZeroOwnWindow", "/v/a.avi 0 1a2b 0 0", {"/v/a.avi", 0.0, 0x1a2b, 0, false}},
        PlayerRow{
            "OnlyTheLastDotCounts", "/v/a.clip.avi 7 1 2 1", {"/v/a.clip.avi", 0.07, 1, 2, true}},
        PlayerRow{"DotInFolderOnly", "/v.d/clip 100 1a 2b 1", {"/v.d/clip", 1.0, 0x1a, 0x2b, true}},
        PlayerRow{"BarePathWithDot", "/v/my clip.avi", {"/v/my clip.avi", 0.0, 0, 0, false}},
        PlayerRow{"BarePathWithoutDot",
                  "/v/my clip 100 1 2 1",
                  {"/v/my clip 100 1 2 1", 0.0, 0, 0, false}},
        PlayerRow{"Empty", "", {"", 0.0, 0, 0, false}},
        PlayerRow{
            "StopsAtFirstBadField", "/v/a.avi 1250 zz 3c4d 1", {"/v/a.avi", 12.5, 0, 0, false}},
        PlayerRow{"OnlyOneEmbeds",
                  "/v/a.avi 1250 1a2b 3c4d 2",
                  {"/v/a.avi", 12.5, 0x1a2b, 0x3c4d, false}},
        PlayerRow{"DotInNumbersMovesPathEnd",
                  "/v/a.avi 12.5 1 2 0",
                  {"/v/a.avi 12.5", 0.01, 2, 0, false}},
        PlayerRow{
            "PrefixedHex", "/v/a.avi 0 0x1A2B 0X3c4d 1", {"/v/a.avi", 0.0, 0x1a2b, 0x3c4d, true}},
        PlayerRow{"Utf8Path",
                  "/ビデオ/動画 1.avi 5 a b 1",
                  {"/ビデオ/動画 1.avi", 0.05, 0xa, 0xb, true}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct BexmoRow {
    const char* name;
    const char* tail;
    BexmoCommand expected;
};

class BexmoCommandLineTable : public ::testing::TestWithParam<BexmoRow> {};

TEST_P(BexmoCommandLineTable, Parses) {
    const BexmoRow& row = GetParam();
    const BexmoCommand command = ParseBexmoCommandLine(row.tail);
    EXPECT_EQ(command.mode, row.expected.mode);
    EXPECT_EQ(command.mediaPath, row.expected.mediaPath);
    EXPECT_EQ(command.positionMs, row.expected.positionMs);
    EXPECT_EQ(command.start, row.expected.start);
    EXPECT_EQ(command.interval, row.expected.interval);
    EXPECT_EQ(command.end, row.expected.end);
    EXPECT_EQ(command.viewerWindow, row.expected.viewerWindow);
    EXPECT_EQ(command.hostWindow, row.expected.hostWindow);
}

constexpr BexmoMode OWN = BexmoMode::OWN_WINDOW;
constexpr BexmoMode EMBEDDED = BexmoMode::EMBEDDED;
constexpr BexmoMode SAMPLING = BexmoMode::SAMPLING;
constexpr BexmoMode ALONE = BexmoMode::STAND_ALONE;

INSTANTIATE_TEST_SUITE_P(
    Bexmo, BexmoCommandLineTable,
    ::testing::Values(
        BexmoRow{"SamplingLine", "150 25 300 1a2b", {SAMPLING, "", 0, 150, 25, 300, 0x1a2b, 0}},
        BexmoRow{"EmbeddedPlay",
                 "/video/a.clip.rm 1234 1a2b 3c4d 1",
                 {EMBEDDED, "/video/a.clip.rm", 12340, 0, 0, 0, 0x1a2b, 0x3c4d}},
        BexmoRow{"BlanksBeforeExtension",
                 "/my video/x.rm 0 1a2b 0 0",
                 {OWN, "/my video/x.rm", 0, 0, 0, 0, 0x1a2b, 0}},
        BexmoRow{"Empty", "", {ALONE, "", 0, 0, 0, 0, 0, 0}},
        BexmoRow{"BarePathPlaysInOwnWindow", "/video/x.rm", {OWN, "/video/x.rm", 0, 0, 0, 0, 0, 0}},
        BexmoRow{"BareRelativePath", "clip.rm", {OWN, "clip.rm", 0, 0, 0, 0, 0, 0}},
        BexmoRow{
            "StopsBeforeMode", "/video/x.rm 1234 1a2b", {ALONE, "", 12340, 0, 0, 0, 0x1a2b, 0}},
        BexmoRow{"OtherModeValuePlaysInOwnWindow",
                 "/video/x.rm 5 1 2 7",
                 {OWN, "/video/x.rm", 50, 0, 0, 0, 1, 2}},
        BexmoRow{"NoDotNoNumbers", "abc", {SAMPLING, "", 0, 0, 0, 0, 0, 0}},
        BexmoRow{"SamplingStopsAtBadField", "150 x 300 1a2b", {SAMPLING, "", 0, 150, 0, 0, 0, 0}},
        BexmoRow{"NegativeStart", "-5 25 300 ff", {SAMPLING, "", 0, -5, 25, 300, 0xff, 0}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SamplingCommandLine, ReadsAsScanfWould) {
    struct Row {
        const char* tail;
        SamplingCommand expected;
    };
    const Row rows[] = {
        {"0.000000 10.000000 99999.000000 abc", {0.0, 10.0, 99999.0, 0xabc}},
        {"", {0.0, 0.0, 0.0, 0}},
        {"  2.5\t0.5  100 0x1A2B", {2.5, 0.5, 100.0, 0x1a2b}},
        {"+2.5 -1 1e2 ff", {2.5, -1.0, 100.0, 0xff}},
        {"1,5 2 3 ab", {1.0, 0.0, 0.0, 0}},  // C locale: the comma ends the number
        {"nan 1 2 ab", {0.0, 0.0, 0.0, 0}},
        {"1 inf 2 ab", {1.0, 0.0, 0.0, 0}},
        {"1 2 3 100000000", {1.0, 2.0, 3.0, 0}},  // more than 32 bits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail);
        const SamplingCommand command = ParseSamplingCommandLine(row.tail);
        EXPECT_DOUBLE_EQ(command.startSec, row.expected.startSec);
        EXPECT_DOUBLE_EQ(command.intervalSec, row.expected.intervalSec);
        EXPECT_DOUBLE_EQ(command.endSec, row.expected.endSec);
        EXPECT_EQ(command.viewerWindow, row.expected.viewerWindow);
    }
}

TEST(CommandLines, RoundTripThroughTheirReceivers) {
    const std::string video = "/my videos/the a.b clip.mpg";
    const PlayerCommand player = ParsePlayerCommandLine(
        BuildPlayCommandLine(HelperKind::PLAYER, video, 9'999'999, 0xffffffff, 0x12, true).tail);
    EXPECT_EQ(player.mediaPath, video);
    EXPECT_DOUBLE_EQ(player.startSeconds, 99999.99);
    EXPECT_EQ(player.viewerWindow, 0xffffffffu);
    EXPECT_EQ(player.hostWindow, 0x12u);
    EXPECT_TRUE(player.embedded);

    const BexmoCommand bexmoPlay = ParseBexmoCommandLine(
        BuildPlayCommandLine(HelperKind::BEXMO, "/v/x y.rm", 360000, 0x400001, 0x400002, false)
            .tail);
    EXPECT_EQ(bexmoPlay.mode, BexmoMode::OWN_WINDOW);
    EXPECT_EQ(bexmoPlay.mediaPath, "/v/x y.rm");
    EXPECT_EQ(bexmoPlay.positionMs, 3'600'000);
    EXPECT_EQ(bexmoPlay.viewerWindow, 0x400001u);
    EXPECT_EQ(bexmoPlay.hostWindow, 0x400002u);

    const BexmoCommand bexmoSampling =
        ParseBexmoCommandLine(BuildBexmoSamplingCommandLine(0.0, 10.0, 99999.0, 0x200003).tail);
    EXPECT_EQ(bexmoSampling.mode, BexmoMode::SAMPLING);
    EXPECT_EQ(bexmoSampling.start, 0);
    EXPECT_EQ(bexmoSampling.interval, 1000);
    EXPECT_EQ(bexmoSampling.end, 9'999'900);
    EXPECT_EQ(bexmoSampling.viewerWindow, 0x200003u);

    const SamplingCommand sampling =
        ParseSamplingCommandLine(BuildSamplingCommandLine(2.5, 0.5, 100.0, 0x200004).tail);
    EXPECT_DOUBLE_EQ(sampling.startSec, 2.5);
    EXPECT_DOUBLE_EQ(sampling.intervalSec, 0.5);
    EXPECT_DOUBLE_EQ(sampling.endSec, 100.0);
    EXPECT_EQ(sampling.viewerWindow, 0x200004u);
}

TEST(ScanFields, FollowScanfConversions) {
    struct DecimalRow {
        const char* text;
        std::optional<int32_t> value;
        const char* rest;
    };
    const DecimalRow decimals[] = {
        {"  -12x", -12, "x"},
        {"+7", 7, ""},
        {"0000010", 10, ""},
        {"2147483647", 2147483647, ""},
        {"-2147483648", INT32_MIN, ""},
        {"2147483648", std::nullopt, "2147483648"},
        {"", std::nullopt, ""},
        {"-", std::nullopt, "-"},
        {"x1", std::nullopt, "x1"},
        {"+-1", std::nullopt, "+-1"},
    };
    for (const DecimalRow& row : decimals) {
        SCOPED_TRACE(row.text);
        std::string_view text = row.text;
        EXPECT_EQ(ScanDecimal(text), row.value);
        EXPECT_EQ(text, row.rest);
    }

    struct HexRow {
        const char* text;
        std::optional<uint32_t> value;
        const char* rest;
    };
    const HexRow hexes[] = {
        {"1a2b 3", 0x1a2b, " 3"},
        {" 0x1A2B", 0x1a2b, ""},
        {"ffffffff", 0xffffffff, ""},
        {"100000000", std::nullopt, "100000000"},
        {"0xg", 0, "xg"},
        {"g", std::nullopt, "g"},
    };
    for (const HexRow& row : hexes) {
        SCOPED_TRACE(row.text);
        std::string_view text = row.text;
        EXPECT_EQ(ScanHex(text), row.value);
        EXPECT_EQ(text, row.rest);
    }

    struct DoubleRow {
        const char* text;
        std::optional<double> value;
        const char* rest;
    };
    const DoubleRow doubles[] = {
        {" 10.00\n", 10.0, "\n"}, {"1e3x", 1000.0, "x"},
        {".5", 0.5, ""},          {"+0.25", 0.25, ""},
        {"1,5", 1.0, ",5"},       {"nan", std::nullopt, "nan"},
        {"", std::nullopt, ""},   {"1e999", std::nullopt, "1e999"},
    };
    for (const DoubleRow& row : doubles) {
        SCOPED_TRACE(row.text);
        std::string_view text = row.text;
        EXPECT_EQ(ScanDouble(text), row.value);
        EXPECT_EQ(text, row.rest);
    }
}

TEST(ParseUnsignedShortTest, AsScanfReadsIt) {
    struct Row {
        const char* text;
        std::optional<uint16_t> value;
    };
    for (const Row& row :
         {Row{"25000", 25000}, Row{" 50001", 50001}, Row{"70000", 4464}, Row{"65535", 65535},
          Row{"65536", 0}, Row{"-1", 65535}, Row{"+7x", 7}, Row{"", std::nullopt},
          Row{"abc", std::nullopt}, Row{"- 1", std::nullopt}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseUnsignedShort(row.text), row.value);
    }
}

TEST(AbsoluteMediaPathTest, ResolvesAgainstTheWorkingFolder) {
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AbsoluteMediaPath("clip one.avi"), here + "/clip one.avi");
    EXPECT_EQ(AbsoluteMediaPath("/videos/a.avi"), "/videos/a.avi");
    EXPECT_EQ(AbsoluteMediaPath(""), "");
}

}  // namespace

}  // namespace tofra
