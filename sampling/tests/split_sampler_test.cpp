// SPDX-License-Identifier: GPL-3.0-or-later
// A video cut into segments decoded at once: the same files, byte for byte,
// and the same progress as one decoder gives; where segments begin; when a
// cut pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/bitmap.h"
#include "platform/media/media_detector.h"
#include "sampling/tests/test_videos.h"
#include "sampling/video_sampler.h"
#include "tests/support/test_jpeg.h"

namespace tofra::sampling {
namespace {

using namespace tofra::testing;

// Every frame file of a folder, by name, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : NamesIn(folder)) {
        files[name] = ReadWhole(folder / name);
    }
    return files;
}

bool CutInHalf(const fs::path& video) {
    fs::resize_file(video, fs::file_size(video) / 2);
    return true;
}
bool LeaveAlone(const fs::path&) { return true; }

struct SplitRow {
    const char* name;
    const char* kind;
    const char* file;
    int seconds;
    int gop;              // frames between keyframes
    const char* options;  // for make-test-video
    bool (*damage)(const fs::path& video);
    SamplingRange range;
    int segments;
};

class SplitSampling : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitSampling, WritesTheFilesAndProgressOfOneDecoder) {
    const SplitRow& row = GetParam();
    TempFolder whole;
    TempFolder split;
    const fs::path video = fs::path(whole.Path()) / row.file;
    ASSERT_TRUE(MakeTestVideo(row.kind, video, row.seconds, "160x128", row.gop, row.options));
    ASSERT_TRUE(row.damage(video));
    const fs::path copy = fs::path(split.Path()) / row.file;
    fs::copy_file(video, copy);

    std::vector<int> wholeProgress;
    SampleHooks hooks;
    hooks.progress = [&](Hundredths frame, int) { wholeProgress.push_back(frame); };
    const SampleReport one = SampleVideo(video.string(), row.range, hooks);
    ASSERT_EQ(one.segments, 1);

    std::vector<int> splitProgress;
    int lastWritten = 0;
    bool writtenRose = true;
    hooks.progress = [&](Hundredths frame, int written) {
        splitProgress.push_back(frame);
        writtenRose = writtenRose && written >= lastWritten;
        lastWritten = written;
    };
    SampleSplit cut;
    cut.cores = row.segments;
    cut.segments = row.segments;
    const SampleReport many = SampleVideo(copy.string(), row.range, hooks, cut);
    EXPECT_GT(many.segments, 1);
    EXPECT_EQ(many.outcome, one.outcome);
    EXPECT_EQ(many.framesWritten, one.framesWritten);
    EXPECT_EQ(splitProgress, wholeProgress);
    EXPECT_TRUE(writtenRose);

    const auto expected = FilesIn(fs::path(whole.Path()) / "jpg");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(static_cast<int>(expected.size()), one.framesWritten);
    const auto got = FilesIn(fs::path(split.Path()) / "jpg");
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto it = got.find(name);
        ASSERT_NE(it, got.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
}

// Each frame file is the detector's picture of its instant as libjpeg
// writes it from red-green-blue rows with its defaults at quality 90, byte
// for byte, on one decoder and split; the width pads every row.
TEST(SplitSamplingFiles, AreTheLibrarysFileOfTheDecodedPicture) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 4, "322x240", 25));
    auto detector = media::MediaDetector::Open(video.string());
    ASSERT_NE(detector, nullptr);
    const int width = detector->Width();
    const int height = detector->Height();
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    for (const int segments : {1, 3}) {
        SCOPED_TRACE(::testing::Message() << segments << " segments");
        fs::remove_all(fs::path(folder.Path()) / "jpg");
        SampleSplit cut;
        cut.cores = segments;
        cut.segments = segments;
        const SampleReport report = SampleVideo(video.string(), {0, 0.04, 3.96}, {}, cut);
        ASSERT_EQ(report.outcome, SampleOutcome::FINISHED);
        EXPECT_EQ(report.segments, segments);
        ASSERT_EQ(report.framesWritten, 100);
        for (int frame = 0; frame < 400; frame += 4) {
            ASSERT_TRUE(detector->GetBitmapBits(frame / 100.0, bitmap.data(), bitmap.size()));
            const uint8_t* pixels = bitmap.data() + BITMAP_HEADER_SIZE;
            JpegSpec spec;
            spec.width = width;
            spec.height = height;
            spec.quality = 90;
            spec.fullChroma = false;
            spec.sample = [&](int x, int y, int c) {
                // Bottom-up blue-green-red.
                return pixels[static_cast<size_t>(height - 1 - y) * stride +
                              static_cast<size_t>(x) * 3 + static_cast<size_t>(2 - c)];
            };
            const std::vector<uint8_t> expected = EncodeJpeg(spec);
            const std::string name = FrameFileNameOf(video.string(), frame);
            const std::string got = ReadWhole(name);
            EXPECT_TRUE(got.size() == expected.size() &&
                        std::equal(expected.begin(), expected.end(), got.begin(),
                                   [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
                << name << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitSampling,
    ::testing::Values(
        // Keyframes every 4 s, B-frames: the cuts go just after keyframes,
        // and every frame is kept, so instants sit on both sides of each.
        SplitRow{"H264LongGroupEveryFrame",
                 "h264",
                 "clip.mp4",
                 12,
                 100,
                 "",
                 LeaveAlone,
                 {0, 0.04, 12},
                 3},
        // Hundredths shared by several instants: the first names the frame.
        SplitRow{
            "H264NumbersShared", "h264", "clip.mp4", 12, 100, "", LeaveAlone, {0.07, 0.004, 11}, 4},
        // No index to cut at: spread evenly, on instants (3, 6, 9 s).
        SplitRow{"Mpeg2TransportStream",
                 "mpeg2-ts",
                 "clip.ts",
                 12,
                 25,
                 "",
                 LeaveAlone,
                 {0, 0.04, 12},
                 4},
        // The sound starts a second before the first picture.
        SplitRow{"SoundFirstMatroska",
                 "h264-mkv",
                 "clip.mkv",
                 12,
                 50,
                 "--video-delay 1",
                 LeaveAlone,
                 {0, 0.1, 12},
                 3},
        // Half of it: the data end near 6 s, where the length said 12.
        SplitRow{"TruncatedTransportStream",
                 "mpeg2-ts",
                 "clip.ts",
                 12,
                 25,
                 "",
                 CutInHalf,
                 {0, 0.1, 12},
                 4},
        // Seeks land in the middle of chunks: each segment decodes from the start.
        SplitRow{"BrokenIndexAvi", "mpeg4", "clip.avi", 8, 25, "", BreakAviIndex, {0, 0.2, 8}, 3}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SplitSamplingTest, AStopEndsEverySegment) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 12, "160x128", 50));
    int told = 0;
    SampleHooks hooks;
    hooks.cancelled = [&] { return told >= 5; };
    hooks.progress = [&](Hundredths, int) { ++told; };
    SampleSplit cut;
    cut.cores = 4;
    cut.segments = 4;
    const SampleReport report = SampleVideo(video.string(), {0, 0.04, 12}, hooks, cut);
    EXPECT_EQ(report.outcome, SampleOutcome::CANCELLED);
    EXPECT_EQ(report.segments, 4);
    EXPECT_EQ(told, 5);
    // Each segment begins at most the instant it was at, and its frame files
    // are whole: no temporary is left.
    const std::vector<std::string> names = NamesIn(fs::path(folder.Path()) / "jpg");
    EXPECT_EQ(static_cast<int>(names.size()), report.framesWritten);
    EXPECT_LT(names.size(), 300u);
    for (const std::string& name : names) {
        EXPECT_NE(name.front(), '.') << name;
    }
}

struct StartsRow {
    const char* name;
    double first;
    double last;
    int segments;
    std::vector<double> keyframes;
    std::vector<double> starts;
};

class SegmentStartsRows : public ::testing::TestWithParam<StartsRow> {};

TEST_P(SegmentStartsRows, SpreadAndMovedToKeyframes) {
    const StartsRow& row = GetParam();
    const std::vector<double> starts =
        SegmentStarts(row.first, row.last, row.segments, row.keyframes);
    ASSERT_EQ(starts.size(), row.starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_DOUBLE_EQ(starts[i], row.starts[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SegmentStartsRows,
    ::testing::Values(
        StartsRow{"EvenWithoutIndex", 0, 12, 4, {}, {3, 6, 9}},
        StartsRow{"FromTheFirstInstant", 2, 10, 2, {}, {6}},
        StartsRow{
            "JustAfterTheNearestKeyframe", 0, 600, 3, {0, 190, 210, 390, 420}, {190.5, 390.5}},
        StartsRow{"HalfWayToACloseKeyframe", 0, 4, 2, {0, 1.8, 2.6}, {2.2}},
        StartsRow{"FarFromAnyKeyframeStaysEven", 0, 12, 4, {0, 4, 8}, {4.5, 6, 8.5}},
        StartsRow{"TwoNearOneKeyframeMakeOne", 0, 12, 6, {0, 5, 11}, {2, 5.5, 8, 11.5}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct WorthRow {
    const char* name;
    double seconds;
    double instants;
    int cores;
    int segments;
};

class SegmentsWorth : public ::testing::TestWithParam<WorthRow> {};

TEST_P(SegmentsWorth, OnlyWhereItPays) {
    const WorthRow& row = GetParam();
    EXPECT_EQ(SegmentsWorthRunning(row.seconds, row.instants, row.cores), row.segments);
}

INSTANTIATE_TEST_SUITE_P(Rows, SegmentsWorth,
                         ::testing::Values(WorthRow{"LongAndDenseAllCores", 600, 1201, 15, 15},
                                           WorthRow{"ShareOfTheCores", 600, 1201, 3, 3},
                                           WorthRow{"OneCore", 600, 1201, 1, 1},
                                           WorthRow{"ShortVideo", 30, 751, 15, 1},
                                           WorthRow{"FewInstants", 600, 12, 15, 1},
                                           WorthRow{"LengthLimits", 100, 501, 15, 5},
                                           // Most frames kept: shorter segments pay.
                                           WorthRow{"ManyFramesKept", 100, 2501, 15, 12},
                                           WorthRow{"EveryFrameAllCores", 120, 3001, 15, 15},
                                           WorthRow{"NeverMoreThanSixtyFour", 1e6, 1e8, 128, 64}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace tofra::sampling
