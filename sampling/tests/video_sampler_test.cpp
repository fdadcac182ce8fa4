// SPDX-License-Identifier: GPL-3.0-or-later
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
        // No picture is passed over: every VP9 frame is a reference.
        RangeRow{"DenseVp9", "vp9", 4, {0.5, 0.44, 4}, {50, 94, 138, 182, 226, 270, 314, 358}},
        RangeRow{"StartPastTheLength", "h264", 4, {5, 1, 10}, {}},
        RangeRow{"EndBeforeStart", "h264", 4, {2, 1, 1}, {}},
        RangeRow{"NotSeekableGivesOnlyZero", "m2v", 3, {1, 0.5, 2}, {0}},
        RangeRow{"NegativeStartBeginsAtZero", "h264", 4, {-1, 0.5, 1}, {0, 50, 100}},
        RangeRow{"ZeroIntervalGivesOneInstant", "h264", 4, {1, 0, 3}, {100}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct InstantsRow {
    const char* name;
    SamplingRange range;
    std::vector<int> frames;    // hundredths, each visited and written once
    std::vector<int> pictures;  // the frame each shows (200 a second), when checked
};

class SampleVideoInstants : public ::testing::TestWithParam<InstantsRow> {};

// Instants closer than a hundredth share a number: the first of them names
// the frame, and the walk ends however small the interval.
TEST_P(SampleVideoInstants, EachNumberOnceWithTheFirstInstantsPicture) {
    const InstantsRow& row = GetParam();
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "fast.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 1, "160x128", 0, "--fps 200"));
    std::vector<int> progress;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths frame, int) { progress.push_back(frame); };
    const SampleReport report = SampleVideo(video.string(), row.range, hooks);
    EXPECT_EQ(report.outcome, SampleOutcome::FINISHED);
    EXPECT_EQ(progress, row.frames);
    std::vector<std::string> expected;
    for (const int frame : row.frames) {
        expected.push_back(FrameName("fast.mp4", frame));
    }
    EXPECT_EQ(NamesIn(fs::path(folder.Path()) / "jpg"), expected);
    for (size_t i = 0; i < row.pictures.size(); ++i) {
        ExpectPictureOfFrame(fs::path(folder.Path()) / "jpg" / FrameName("fast.mp4", row.frames[i]),
                             row.pictures[i], 200);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SampleVideoInstants,
    ::testing::Values(
        // 0, 0.004 and 0.008 are all 0; 0.012 and 0.016 are 1; 0.020 to 0.028 are 2.
        InstantsRow{"FourMilliseconds", {0, 0.004, 0.03}, {0, 1, 2}, {0, 2, 4}},
        InstantsRow{"ANanosecond", {0, 1e-9, 0.05}, {0, 1, 2, 3, 4, 5}, {0}},
        InstantsRow{"TooSmallToAdd", {0, 1e-300, 0.05}, {0, 1, 2, 3, 4, 5}, {0}},
        InstantsRow{"TooSmallFromLater", {0.5, 1e-300, 0.53}, {50, 51, 52, 53}, {}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct DamagedRow {
    const char* name;
    const char* kind;
    const char* file;
    bool (*damage)(const fs::path& video);
    SamplingRange range;
    int fewest;  // frames at least written
    int most;    // frames at most written
};

bool CutInHalf(const fs::path& video) {
    fs::resize_file(video, fs::file_size(video) / 2);
    return true;
}

class SampleVideoDamaged : public ::testing::TestWithParam<DamagedRow> {};

// Frames only where pictures exist, each the picture of its own time, and
// the video ends normally.
TEST_P(SampleVideoDamaged, FramesOnlyWherePicturesExist) {
    const DamagedRow& row = GetParam();
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / row.file;
    ASSERT_TRUE(MakeTestVideo(row.kind, video, 4));
    ASSERT_TRUE(row.damage(video));
    const SampleReport report = SampleVideo(video.string(), row.range, {});
    EXPECT_EQ(report.outcome, SampleOutcome::FINISHED);
    EXPECT_GE(report.framesWritten, row.fewest);
    EXPECT_LE(report.framesWritten, row.most);
    const std::vector<std::string> names = NamesIn(fs::path(folder.Path()) / "jpg");
    EXPECT_EQ(static_cast<int>(names.size()), report.framesWritten);
    for (const std::string& name : names) {
        const int hundredths = std::stoi(name.substr(name.size() - 11, 7));
        const int lastFrame = 4 * FRAMES_PER_SECOND - 1;
        ExpectPictureOfFrame(fs::path(folder.Path()) / "jpg" / name,
                             std::min(hundredths * FRAMES_PER_SECOND / 100, lastFrame));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SampleVideoDamaged,
    ::testing::Values(
        // Half downloaded: the index promises 4 s, the pictures stop early
        // (no instant falls on the end, where the last picture would stand).
        DamagedRow{"TruncatedMp4", "h264", "clip.mp4", CutInHalf, {0, 0.17, 4}, 1, 20},
        // The header claims 85,899,345 s; the data end after 4.
        DamagedRow{
            "HeaderClaimsAgesAvi", "mpeg4", "clip.avi", ClaimHugeAviLength, {0, 0.5, 100000}, 9, 9},
        // Seeks land in the middle of chunks; in sequence all of it plays.
        DamagedRow{"BrokenIndexAvi", "mpeg4", "clip.avi", BreakAviIndex, {0, 0.4, 4}, 11, 11}),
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
