// SPDX-License-Identifier: GPL-3.0-or-later
// Word splitting of the external program prefix, against what sh does.
#include "platform/shell/command_words.h"

#include <gtest/gtest.h>

namespace tofra {
namespace {

struct WordsCase {
    const char* name;
    const char* text;
    std::optional<std::vector<std::string>> words;
};

class CommandWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(CommandWordsTest, SplitsLikeAShell) {
    EXPECT_EQ(SplitCommandWords(GetParam().text), GetParam().words);
}

using Words = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Table, CommandWordsTest,
    testing::Values(
        WordsCase{"Default", "xdg-open", Words{"xdg-open"}},
        WordsCase{"ProgramWithOption", "nautilus --select", Words{"nautilus", "--select"}},
        WordsCase{"RunsOfBlanks", "  a \t b\n c  ", Words{"a", "b", "c"}},
        WordsCase{"Empty", "", Words{}}, WordsCase{"BlanksOnly", " \t ", Words{}},
        WordsCase{"SingleQuotesKeepEverything", "a 'b c\\d $X'", Words{"a", "b c\\d $X"}},
        WordsCase{"DoubleQuotesEscapes", R"(a "b \"c\" \\ \x $Y")", Words{"a", R"(b "c" \ \x $Y)"}},
        WordsCase{"QuotesJoinAWord", R"(pre'fix'"ed"post)", Words{"prefixedpost"}},
        WordsCase{"EmptyQuotedWord", "a '' \"\"", Words{"a", "", ""}},
        WordsCase{"BackslashEscapesBlank", R"(my\ program arg)", Words{"my program", "arg"}},
        WordsCase{"BackslashNewlineJoins", "ab\\\ncd", Words{"abcd"}},
        WordsCase{"NoExpansion", "~/bin/x $HOME *.jpg `id`",
                  Words{"~/bin/x", "$HOME", "*.jpg", "`id`"}},
        WordsCase{"SemicolonIsNoSeparator", "a;rm b|c", Words{"a;rm", "b|c"}},
        WordsCase{"UnterminatedSingle", "a 'b", std::nullopt},
        WordsCase{"UnterminatedDouble", "a \"b", std::nullopt},
        WordsCase{"TrailingBackslash", "a b\\", std::nullopt}),
    [](const testing::TestParamInfo<WordsCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tofra
