// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling dialog's list over real folders.
#include "viewer/core/sampling_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

using testing::TempFolder;

struct ListRow {
    const char* name;
    std::vector<const char*> files;  // relative paths created as files
    bool subfolders;
    std::vector<std::pair<const char*, SamplingKind>> expected;  // relative paths
};

constexpr SamplingKind O = SamplingKind::ORDINARY;
constexpr SamplingKind R = SamplingKind::REAL_MEDIA;

class SamplingListTest : public ::testing::TestWithParam<ListRow> {};

TEST_P(SamplingListTest, BuildsTheList) {
    const ListRow& row = GetParam();
    TempFolder folder;
    for (const char* file : row.files) {
        folder.Touch(file);
    }
    SamplingList expected;
    for (const auto& [path, kind] : row.expected) {
        expected.push_back({folder.Join(path), kind});
    }
    EXPECT_EQ(BuildSamplingList(folder.Path(), row.subfolders), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SamplingListTest,
    ::testing::Values(ListRow{"KindsAndRealMediaLast",
                              {"x.rm", "b.AVI", "a.wmv"},
                              false,
                              {{"a.wmv", O}, {"b.AVI", O}, {"x.rm", R}}},
                      ListRow{
                          "MpeOutRmvbRealMediaMkvIn",
                          {"movie.mpe", "movie.rmvb", "clip.mkv", "table.tsv", "t.ts", "notes.txt"},
                          false,
                          {{"clip.mkv", O}, {"t.ts", O}, {"movie.rmvb", R}}},
                      ListRow{"SubfoldersOff",
                              {"top.avi", "sub/inner.avi", "sub/deeper/more.mpg"},
                              false,
                              {{"top.avi", O}}},
                      ListRow{"SubfoldersInByteOrderRealMediaLastOfAll",
                              {"top.rm", "b/z.avi", "B/y.avi", "a/x.rm", "a/w.mpg", "a/deep/v.avi",
                               "empty/readme.txt", "empty/jpg/f.avi.0000000.jpg"},
                              true,
                              {{"B/y.avi", O},
                               {"a/w.mpg", O},
                               {"a/deep/v.avi", O},
                               {"b/z.avi", O},
                               {"top.rm", R},
                               {"a/x.rm", R}}},
                      ListRow{"TopFolderFirstWhenItSortsFirst",
                              {"m.avi", "sub/n.avi"},
                              true,
                              {{"m.avi", O}, {"sub/n.avi", O}}},
                      ListRow{"Empty", {"a.txt", "b.jpg"}, true, {}}),
    [](const ::testing::TestParamInfo<ListRow>& row) { return std::string(row.param.name); });

TEST(SamplingList, FoldersBehindLinksAreNotEntered) {
    TempFolder folder;
    folder.Touch("real/a.avi");
    std::filesystem::create_directory_symlink(folder.Join("real"), folder.Join("link"));
    std::filesystem::create_directory_symlink(folder.Path(), folder.Join("real/loop"));
    EXPECT_EQ(BuildSamplingList(folder.Path(), true),
              (SamplingList{{folder.Join("real/a.avi"), O}}));
}

TEST(SamplingList, ChosenFilesKeepTheirOrderAndCase) {
    EXPECT_EQ(SamplingListOf({"/v/x.RM", "/v/b.AVI", "/v/a.wmv"}),
              (SamplingList{{"/v/x.RM", R}, {"/v/b.AVI", O}, {"/v/a.wmv", O}}));
}

TEST(SamplingList, NoFolderNoList) {
    EXPECT_TRUE(BuildSamplingList("", true).empty());
    EXPECT_TRUE(BuildSamplingList("/nonexistent-folder-of-tofra", false).empty());
}

}  // namespace
}  // namespace tofra
