// SPDX-License-Identifier: GPL-3.0-or-later
// The standard answers and the terminal-safe names, row by row.
#include "common/program_face.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tofra {
namespace {

struct QuoteRow {
    const char* name;
    std::string input;
    std::string shown;
};

class ShellQuotedNameTable : public ::testing::TestWithParam<QuoteRow> {};

TEST_P(ShellQuotedNameTable, ShowsTheNameSafely) {
    EXPECT_EQ(ShellQuotedName(GetParam().input), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShellQuotedNameTable,
    ::testing::Values(
        QuoteRow{"Plain", "clip.avi", "clip.avi"},
        QuoteRow{"PathCharacters", "/videos/a-b_c+d,e@f%g=h:i", "/videos/a-b_c+d,e@f%g=h:i"},
        QuoteRow{"Japanese", "動画.mp4", "動画.mp4"}, QuoteRow{"Empty", "", "''"},
        QuoteRow{"Blank", "a b.mp4", "'a b.mp4'"},
        QuoteRow{"ShellSyntax", "$(rm).mp4", "'$(rm).mp4'"},
        QuoteRow{"Apostrophe", "it's.mp4", "'it'\\''s.mp4'"},
        QuoteRow{"LineFeed", "a\nb", "'a'$'\\n''b'"},
        QuoteRow{"TitleSequence", "\033]0;owned\a.mp4", "$'\\033'']0;owned'$'\\a''.mp4'"},
        QuoteRow{"ClearScreen", "\033[2J", "$'\\033''[2J'"},
        QuoteRow{"Delete", "a\x7f", "'a'$'\\177'"},
        QuoteRow{"NotUtf8", "a\xff.mp4", "'a'$'\\377''.mp4'"},
        QuoteRow{"C1Control",
                 "a\xc2\x9b"
                 "2J",
                 "'a'$'\\302'$'\\233''2J'"},
        QuoteRow{"CutCharacter", "\xe5\x8b", "$'\\345'$'\\213'"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProgramFace, VersionNamesProgramProjectAndLicence) {
    const std::string text = ProgramVersionText("sampling");
    EXPECT_EQ(text.rfind("sampling (Tofra) " TOFRA_VERSION "\n", 0), 0u) << text;
    EXPECT_NE(text.find("GPLv3+"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(ProgramFace, UnknownOptionPointsAtHelp) {
    EXPECT_EQ(UnknownOptionText("player", "--fast"),
              "player: unknown option --fast\nTry 'player --help' for more information.\n");
    EXPECT_EQ(UnknownOptionText("tofra", "--a\033[2J"),
              "tofra: unknown option '--a'$'\\033''[2J'\n"
              "Try 'tofra --help' for more information.\n");
}

TEST(ProgramFace, NoDisplayNamesTheDisplay) {
    EXPECT_EQ(NoDisplayText("bexmo", ":7"), "bexmo: cannot open the X display \":7\"\n");
    EXPECT_EQ(NoDisplayText("bexmo", nullptr), "bexmo: no X display (DISPLAY is not set)\n");
    EXPECT_EQ(NoDisplayText("bexmo", ""), "bexmo: no X display (DISPLAY is not set)\n");
}

struct OptionRow {
    const char* name;
    std::vector<const char*> argv;
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

class StandardOptionsTable : public ::testing::TestWithParam<OptionRow> {};

TEST_P(StandardOptionsTable, AnswersOrLeavesTheLine) {
    const OptionRow& row = GetParam();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> code = AnswerStandardOptions(
        "player", static_cast<int>(row.argv.size()), row.argv.data(), "usage: player\n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, row.exitCode);
    EXPECT_EQ(out, row.out);
    EXPECT_EQ(err, row.err);
}

const std::string VERSION = ProgramVersionText("player");
const std::string UNKNOWN = UnknownOptionText("player", "--fast");

INSTANTIATE_TEST_SUITE_P(
    Rows, StandardOptionsTable,
    ::testing::Values(
        OptionRow{"NoArguments", {"player"}, std::nullopt, "", ""},
        OptionRow{"Path", {"player", "a b.avi"}, std::nullopt, "", ""},
        OptionRow{"Help", {"player", "--help"}, 0, "usage: player\n", ""},
        OptionRow{"Version", {"player", "--version"}, 0, VERSION, ""},
        OptionRow{"HelpWins", {"player", "--version", "--help"}, 0, "usage: player\n", ""},
        OptionRow{"Unknown", {"player", "--fast"}, EXIT_USAGE, "", UNKNOWN},
        OptionRow{"UnknownBeatsHelp", {"player", "--help", "--fast"}, EXIT_USAGE, "", UNKNOWN},
        OptionRow{"OptionAfterPath", {"player", "a.avi", "--fast"}, EXIT_USAGE, "", UNKNOWN}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tofra
