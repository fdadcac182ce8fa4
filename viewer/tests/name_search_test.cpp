// SPDX-License-Identifier: GPL-3.0-or-later
// The name search over an image table: folding, hits to the front, and the
// stored paths left as they are.
#include "viewer/core/name_search.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tofra {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;  // folder, file name

ImageTable TableOf(const Names& names) {
    ImageTable table;
    for (const auto& [folder, name] : names) table.Append(folder, name);
    return table;
}

TEST(FoldToLowerTest, OnlyAsciiCapitals) {
    struct Row {
        const char* text;
        const char* folded;
    };
    for (const Row& row :
         {Row{"CLIP.JPG", "clip.jpg"}, Row{"Clip2.jpg", "clip2.jpg"}, Row{"@[`{AZaz", "@[`{azaz"},
          Row{"ＡＢＣ全角.JPG", "ＡＢＣ全角.jpg"}, Row{"Ärger.JPG", "Ärger.jpg"}, Row{"", ""}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FoldToLower(row.text), row.folded);
    }
}

struct SearchCase {
    const char* name;
    Names names;
    std::string text;
    bool includeFolders;
    int matchCount;  // 0: no hit
    std::vector<uint16_t> order;
};

class NameSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(NameSearchTest, HitsComeFirst) {
    const SearchCase& c = GetParam();
    const ImageTable table = TableOf(c.names);
    NameSearch search;
    const std::optional<Grouping> grouping = search.Search(table, c.text, c.includeFolders);
    if (c.matchCount == 0) {
        EXPECT_FALSE(grouping.has_value());
    } else {
        ASSERT_TRUE(grouping.has_value());
        EXPECT_EQ(grouping->matchCount, c.matchCount);
        EXPECT_EQ(grouping->order, c.order);
    }
    // The entries keep their true paths: the files stay reachable.
    for (size_t i = 0; i < c.names.size(); ++i) {
        EXPECT_EQ(table.Entry(static_cast<int32_t>(i)).path,
                  c.names[i].first + "/" + c.names[i].second);
    }
}

const Names kClips = {{"/f", "CLIP.JPG"}, {"/f", "Clip2.jpg"}, {"/f", "other.jpg"}};
const Names kMixed = {{"/Pics/Clips", "A.jpg"},
                      {"/Pics/Clips", "b CLIP.jpg"},
                      {"/Pics/x", "c.jpg"},
                      {"/Pics/x", "clip d.jpg"}};

INSTANTIATE_TEST_SUITE_P(
    Table, NameSearchTest,
    testing::Values(SearchCase{"CaseIgnored", kClips, "clip", false, 2, {0, 1, 2}},
                    SearchCase{"HitsMoveToTheFront", kMixed, "clip", false, 2, {1, 3, 0, 2}},
                    SearchCase{"EmptyTextHitsAll", kMixed, "", false, 4, {0, 1, 2, 3}},
                    SearchCase{"FolderNameOnlyWithTheBox", kMixed, "clips", true, 2, {0, 1, 2, 3}},
                    SearchCase{"FolderNameIgnoredWithoutTheBox", kMixed, "clips", false, 0, {}},
                    SearchCase{"SlashMatchesWithFolders", kMixed, "x/c", true, 2, {2, 3, 0, 1}},
                    SearchCase{"NoHit", kClips, "zzz", false, 0, {}},
                    SearchCase{"UpperCaseTextMatchesNothing", kClips, "CLIP", false, 0, {}},
                    SearchCase{"WideCharacters",
                               {{"/f", "ＡＢＣ.JPG"}, {"/f", "ａｂｃ.jpg"}, {"/f", "日本ABC.jpg"}},
                               "日本abc",
                               false,
                               1,
                               {2, 0, 1}}),
    [](const testing::TestParamInfo<SearchCase>& row) { return std::string(row.param.name); });

TEST(NameSearchStateTest, FoldsNamesThenWholePaths) {
    const ImageTable table = TableOf(kMixed);
    NameSearch search;
    struct Step {
        const char* text;
        bool includeFolders;
        int state;
        int matchCount;
    };
    for (const Step& step : {Step{"clip", false, 1, 2}, Step{"pics", true, 2, 4},
                             Step{"clip", false, 2, 2}, Step{"clips", false, 2, 0}}) {
        SCOPED_TRACE(step.text);
        const std::optional<Grouping> grouping =
            search.Search(table, step.text, step.includeFolders);
        EXPECT_EQ(search.caseFoldState(), step.state);
        EXPECT_EQ(grouping ? grouping->matchCount : 0, step.matchCount);
    }
    search.Reset();
    EXPECT_EQ(search.caseFoldState(), 0);
}

TEST(NameSearchStateTest, ResetForANewList) {
    NameSearch search;
    ASSERT_TRUE(search.Search(TableOf(kClips), "clip", false).has_value());
    search.Reset();
    const std::optional<Grouping> grouping = search.Search(TableOf(kMixed), "c.jpg", false);
    ASSERT_TRUE(grouping.has_value());
    EXPECT_EQ(grouping->order, (std::vector<uint16_t>{2, 0, 1, 3}));
}

}  // namespace
}  // namespace tofra
