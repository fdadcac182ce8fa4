// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's threads must not change which picture the detector gives for
// an instant: frame threads hold pictures back, and flushes, seeks, reopening
// and the end of the data all meet that delay.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/media_detector.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_video.h"

namespace tofra::media {
namespace {

namespace fs = std::filesystem;

using testing::BitmapPixel;
using testing::BottomGreyOfFrame;
using testing::TEST_VIDEO_FPS;

struct ThreadsRow {
    const char* name;
    const char* kind;
    const char* options;  // the generator's leading options
};

fs::path VideoOf(const ThreadsRow& row) {
    static const testing::TempFolder folder;
    fs::path path = fs::path(folder.Path()) / row.name;
    if (!fs::exists(path)) {
        EXPECT_TRUE(testing::MakeTestVideo(row.kind, path, 4, "160x128", 50, row.options));
    }
    return path;
}

// What one detector answers to a walk that passes over pictures on the way
// forward (with announcements, every third one wrong), jumps back into a
// group of pictures, runs into the end and asks before the start: one
// converted picture per request, converted only after the detector is gone.
std::vector<std::vector<uint8_t>> Walk(const fs::path& path, int threads) {
    std::unique_ptr<MediaDetector> detector = MediaDetector::Open(path, nullptr, threads);
    EXPECT_NE(detector, nullptr);
    if (detector == nullptr || !detector->HasVideo()) {
        return {};
    }
    std::vector<double> instants;
    for (int frame = 2; frame < 4 * TEST_VIDEO_FPS; frame += 3) {
        instants.push_back(static_cast<double>(frame) / TEST_VIDEO_FPS);
    }
    for (const double t : {1.04, 0.5, 2.96, detector->Length(), 1e300, 0.3, -1.0}) {
        instants.push_back(t);
    }
    std::vector<std::unique_ptr<MediaPicture>> pictures;
    for (size_t i = 0; i < instants.size(); ++i) {
        if (i + 1 < instants.size()) {
            const bool broken = i % 3 == 1;
            detector->ExpectNext(instants[i + 1] + (broken ? 2.0 / TEST_VIDEO_FPS : 0));
        }
        pictures.push_back(detector->GrabPicture(instants[i]));
    }
    detector.reset();
    BitmapConverter converter;
    std::vector<std::vector<uint8_t>> bitmaps;
    for (const auto& picture : pictures) {
        std::vector<uint8_t> bitmap(picture ? picture->BitmapSize() : 0);
        EXPECT_TRUE(picture && converter.Convert(*picture, bitmap.data(), bitmap.size()));
        bitmaps.push_back(std::move(bitmap));
    }
    return bitmaps;
}

class MediaDetectorThreads : public ::testing::TestWithParam<ThreadsRow> {};

TEST_P(MediaDetectorThreads, EveryThreadCountGivesTheSamePictures) {
    const fs::path path = VideoOf(GetParam());
    const std::vector<std::vector<uint8_t>> alone = Walk(path, 1);
    ASSERT_FALSE(alone.empty());
    // The walk's first pictures are right, so that agreeing is worth something.
    for (size_t i = 0; i < 10 && i < alone.size(); ++i) {
        ASSERT_FALSE(alone[i].empty());
        const int frame = 2 + 3 * static_cast<int>(i);
        EXPECT_NEAR(BitmapPixel(alone[i].data(), 160, 128, 80, 96).green, BottomGreyOfFrame(frame),
                    4)
            << "frame " << frame;
    }
    // 0 is FFmpeg's own count for this machine's cores.
    for (const int threads : {2, 5, 0}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const std::vector<std::vector<uint8_t>> threaded = Walk(path, threads);
        ASSERT_EQ(threaded.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            EXPECT_TRUE(threaded[i] == alone[i]) << "request " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MediaDetectorThreads,
    ::testing::Values(ThreadsRow{"H264Mp4", "h264", ""}, ThreadsRow{"Vp9Webm", "vp9", ""},
                      // Packets with decode times only: the reordering delay places the pictures.
                      ThreadsRow{"Mpeg4Avi", "mpeg4", ""},
                      // Seeks land near, not on, the target.
                      ThreadsRow{"H264TsWithAudio", "h264-ts", "--audio"},
                      ThreadsRow{"Mpeg2ProgramStream", "mpeg2", ""},
                      ThreadsRow{"Vp9SoundFirst", "vp9", "--video-delay 0.54"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace tofra::media
