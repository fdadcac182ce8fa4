// The per-video sampling routine on generated videos: which instants it
// visits, which files it writes, and that each shows the picture of its time.
#include "sampling/video_sampler.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sampling/tests/test_videos.h"

namespace tofra::sampling {
namespace {

using namespace tofra::testing;

struct RangeRow {
    const char* name;
    const char* kind;
    int seconds;
    SamplingRange range;
    std::vector<int> frames;  // hundredths, visited and written
};

class SampleVideoRanges : public ::testing::TestWithParam<RangeRow> {};

TEST_P(SampleVideoRanges, VisitsAndWritesEveryInstant) {
    const RangeRow& row = GetParam();
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / (std::string("clip.") + row.kind);
    ASSERT_TRUE(MakeTestVideo(row.kind, video, row.seconds));
    std::vector<int> progress;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths frame, int) { progress.push_back(frame); };
    const SampleReport report = SampleVideo(video.string(), row.range, hooks);
    EXPECT_EQ(report.outcome, SampleOutcome::FINISHED);
    EXPECT_EQ(report.framesWritten, static_cast<int>(row.frames.size()));
    EXPECT_EQ(progress, row.frames);
    std::vector<std::string> expected;
    for (const int frame : row.frames) {
        expected.push_back(FrameName(video.filename().string(), frame));
    }
    EXPECT_EQ(NamesIn(fs::path(folder.Path()) / "jpg"), expected);
    for (const int frame : row.frames) {
        ExpectFrameShows(
            fs::path(folder.Path()) / "jpg" / FrameName(video.filename().string(), frame), frame,
            row.seconds * FRAMES_PER_SECOND - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SampleVideoRanges,
    ::testing::Values(
        RangeRow{"EverySecondToThreeOfTen", "h264", 10, {0, 1, 3}, {0, 100, 200, 300}},
        RangeRow{"StopsAfterTheLength", "h264", 4, {2.5, 0.5, 100}, {250, 300, 350, 400}},
        RangeRow{"MidGroupOfPicturesMpeg1", "mpeg1", 4, {0.5, 1.25, 4}, {50, 175, 300}},
        RangeRow{"HundredthsRoundUp", "h264", 4, {0.29, 1, 0.29}, {29}},
        RangeRow{"TenthsReachTheEnd", "mpeg4", 4, {0, 0.1, 0.3}, {0, 10, 20, 30}},
        RangeRow{"StartPastTheLength", "h264", 4, {5, 1, 10}, {}},
        RangeRow{"EndBeforeStart", "h264", 4, {2, 1, 1}, {}},
        RangeRow{"NotSeekableGivesOnlyZero", "m2v", 3, {1, 0.5, 2}, {0}},
        RangeRow{"NegativeStartBeginsAtZero", "h264", 4, {-1, 0.5, 1}, {0, 50, 100}},
        RangeRow{"ZeroIntervalGivesOneInstant", "h264", 4, {1, 0, 3}, {100}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SampleVideoTest, SecondRunKeepsTheFramesAndPostsTheSameProgress) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 4));
    const SamplingRange range{0, 1, 3};
    std::vector<int> first;
    std::vector<int> second;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths frame, int) { first.push_back(frame); };
    ASSERT_EQ(SampleVideo(video.string(), range, hooks).framesWritten, 4);
    // A marker in one frame shows that it is not written again.
    const fs::path kept = fs::path(folder.Path()) / "jpg" / FrameName("clip.mp4", 100);
    std::ofstream(kept, std::ios::trunc) << "kept";
    fs::remove(fs::path(folder.Path()) / "jpg" / FrameName("clip.mp4", 200));
    hooks.progress = [&](Hundredths frame, int) { second.push_back(frame); };
    const SampleReport again = SampleVideo(video.string(), range, hooks);
    EXPECT_EQ(again.outcome, SampleOutcome::FINISHED);
    EXPECT_EQ(again.framesWritten, 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(fs::file_size(kept), 4u);
    ExpectFrameShows(fs::path(folder.Path()) / "jpg" / FrameName("clip.mp4", 200), 200, 99);
}

TEST(SampleVideoTest, CancelStopsBeforeTheNextInstant) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 4));
    int asked = 0;
    std::vector<int> progress;
    SampleHooks hooks;
    hooks.cancelled = [&] { return ++asked > 2; };
    hooks.progress = [&](Hundredths frame, int) { progress.push_back(frame); };
    const SampleReport report = SampleVideo(video.string(), {0, 1, 4}, hooks);
    EXPECT_EQ(report.outcome, SampleOutcome::CANCELLED);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(NamesIn(fs::path(folder.Path()) / "jpg"),
              (std::vector<std::string>{FrameName("clip.mp4", 0), FrameName("clip.mp4", 100)}));
}

struct UnusableRow {
    const char* name;
    const char* kind;  // nullptr: the file is missing
};

class SampleVideoUnusable : public ::testing::TestWithParam<UnusableRow> {};

TEST_P(SampleVideoUnusable, YieldsNoFramesAndNoFolder) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mpg";
    if (GetParam().kind != nullptr) {
        ASSERT_TRUE(MakeTestVideo(GetParam().kind, video, 2));
    }
    int progress = 0;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths, int) { ++progress; };
    const SampleReport report = SampleVideo(video.string(), {0, 1, 2}, hooks);
    EXPECT_EQ(report.outcome, SampleOutcome::NOT_SAMPLED);
    EXPECT_EQ(progress, 0);
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "jpg"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SampleVideoUnusable,
                         ::testing::Values(UnusableRow{"AudioOnly", "audio"},
                                           UnusableRow{"Missing", nullptr}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SampleVideoTest, AFailedWriteStopsTheVideo) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 2));
    // A file where the frame folder should be: no frame can be written.
    std::ofstream(fs::path(folder.Path()) / "jpg") << "in the way";
    std::vector<int> progress;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths frame, int) { progress.push_back(frame); };
    const SampleReport report = SampleVideo(video.string(), {0, 1, 2}, hooks);
    EXPECT_EQ(report.outcome, SampleOutcome::STOPPED);
    EXPECT_EQ(report.framesWritten, 0);
    // Frames are compressed while the next instant is decoded, so the stop
    // may come an instant late, never later than the frames under way.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_LE(progress.size(), 2u + 4u);
}

TEST(SampleVideoTest, LongPathIsUsedWhole) {
    TempFolder folder;
    fs::path deep = folder.Path();
    while (deep.string().size() < 300) {
        deep /= "a folder with a rather long name";
    }
    const fs::path video = deep / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 2));
    ASSERT_EQ(SampleVideo(video.string(), {1, 1, 1}, {}).framesWritten, 1);
    ExpectFrameShows(deep / "jpg" / FrameName("clip.mp4", 100), 100, 49);
}

}  // namespace
}  // namespace tofra::sampling
