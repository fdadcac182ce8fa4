// SPDX-License-Identifier: GPL-3.0-or-later
// The grouping of all pictures against its earlier one-thread form, on the
// frames of generated videos: the same order, match count and keys for every
// parameter, with and without the same-video rule, and a stop while the
// helpers compare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/grouping_reference.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "viewer/core/similarity.h"

namespace tofra {
namespace {

using testing::GroupingFrames;
using testing::ReferenceGrouping;

class Progress : public SimilarityProgress {
  public:
    explicit Progress(int stopAt = -1) : m_stopAt(stopAt) {}
    void Step() override { ++steps; }
    bool StopRequested() override { return steps == m_stopAt; }
    int steps = 0;

  private:
    int m_stopAt;
};

// 30 videos of 50 frames: enough pictures for the helper threads.
class GroupingGoldenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_folder = new testing::TempFolder();
        const std::string command =
            testing::Quoted(testing::SourceDir() + "/scripts/make-grouping-frames") + " " +
            testing::Quoted(s_folder->Path()) + " 30 50 3";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override {
        frames = testing::LoadGroupingFrames(s_folder->Path());
        ASSERT_EQ(frames.entries.Count(), 30 * 50);
    }

    // The grouping and the reference's agree; returns the match count.
    int ExpectSameAsReference(const GroupingOptions& options) {
        ReferenceGrouping reference(frames.tables);
        const Grouping expected = reference.GroupAll(frames.entries, options);
        const std::vector<uint32_t> keysBefore = frames.tables.sortKeys;
        Progress progress;
        const std::optional<Grouping> got =
            GroupAll(frames.tables, frames.entries, options, progress);
        EXPECT_TRUE(got.has_value());
        if (!got) return -1;
        EXPECT_EQ(progress.steps, frames.entries.Count());
        EXPECT_EQ(got->matchCount, expected.matchCount);
        EXPECT_EQ(got->order, expected.order);
        EXPECT_EQ(frames.tables.sortKeys, keysBefore);
        return got->matchCount;
    }

    GroupingFrames frames;
    static testing::TempFolder* s_folder;
};

testing::TempFolder* GroupingGoldenTest::s_folder = nullptr;

TEST_F(GroupingGoldenTest, SameAsBeforeForEveryParameter) {
    struct Row {
        uint16_t parameter;
        bool noSameVideo;
    };
    int widest = 0;
    int apart = 0;
    for (const Row& row :
         {Row{0, false}, Row{5000, false}, Row{25000, false}, Row{50000, false}, Row{65535, false},
          Row{5000, true}, Row{25000, true}, Row{50000, true}, Row{65535, true}}) {
        SCOPED_TRACE(std::to_string(row.parameter) + (row.noSameVideo ? " apart" : ""));
        const int matched = ExpectSameAsReference({row.parameter, row.noSameVideo});
        if (row.parameter == 50000) (row.noSameVideo ? apart : widest) = matched;
    }
    // Frames of one video group together, and fewer do across videos: the
    // input exercises both the grouping and the same-video rule.
    EXPECT_GT(widest, 30 * 50 / 2);
    EXPECT_GT(apart, 0);
    EXPECT_LT(apart, widest);
}

TEST_F(GroupingGoldenTest, SameAsBeforeWithDeletedPictures) {
    for (uint16_t index = 0; index < 30 * 50; index += 7) MarkUnusable(frames.tables, index);
    for (const bool noSameVideo : {false, true}) {
        SCOPED_TRACE(noSameVideo);
        EXPECT_GT(ExpectSameAsReference({50000, noSameVideo}), 0);
    }
}

TEST_F(GroupingGoldenTest, StopsWhileTheHelpersCompare) {
    for (const int stopAt : {1, 700, 30 * 50}) {
        SCOPED_TRACE(stopAt);
        GroupingFrames fresh = testing::LoadGroupingFrames(s_folder->Path());
        Progress progress(stopAt);
        EXPECT_FALSE(GroupAll(fresh.tables, fresh.entries, {50000, true}, progress).has_value());
        EXPECT_EQ(progress.steps, stopAt);
    }
}

}  // namespace
}  // namespace tofra
