// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the media detector on short videos generated here, whose picture
// tells which frame it is (scripts/make-test-video).
#include "platform/media/media_detector.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/test_video.h"

namespace tofra::media {
namespace {

namespace fs = std::filesystem;

using testing::BitmapPixel;
using testing::BottomGreyOfFrame;
using testing::Rgb;
using testing::TEST_VIDEO_FPS;
using testing::TopColourOfSecond;

// The pixel at (x, y), y = 0 the top, of a grabbed bitmap.
Rgb PixelAt(const std::vector<uint8_t>& bitmap, int width, int height, int x, int y) {
    return BitmapPixel(bitmap.data(), width, height, x, y);
}

// One folder for the whole run, so that each video is generated once.
class VideoFolder : public ::testing::Environment {
  public:
    static fs::path Path() { return folder->Path(); }
    void SetUp() override {
        folder = std::make_unique<testing::TempFolder>();
        ASSERT_FALSE(folder->Path().empty());
    }
    void TearDown() override { folder.reset(); }

  private:
    static inline std::unique_ptr<testing::TempFolder> folder;
};

// What the generator is asked for: its options (audio, a late video), the
// kind, size, length and keyframe distance.
struct VideoSpec {
    const char* kind;
    const char* size = "160x128";
    const char* options = "";  // blank-separated generator options
    int seconds = 4;
    int gop = 50;
};

// Generates each video once for the whole run.
fs::path VideoOf(const VideoSpec& spec) {
    std::string name = std::string(spec.kind) + "-" + spec.size + "-" +
                       std::to_string(spec.seconds) + "-" + std::to_string(spec.gop);
    for (const char* c = spec.options; *c != 0; ++c) {
        if (*c != ' ') name += *c;
    }
    const fs::path path = VideoFolder::Path() / name;
    if (!fs::exists(path)) {
        EXPECT_TRUE(testing::MakeTestVideo(spec.kind, path, spec.seconds, spec.size, spec.gop,
                                           spec.options));
    }
    return path;
}

fs::path VideoOf(const char* kind) { return VideoOf(VideoSpec{kind}); }

struct ContainerRow {
    const char* name;
    VideoSpec video;
    // Its clock can be guessed from the header and first packet (AVI's
    // packets carry decode times only, ASF's header gives no rate).
    bool guessed = false;
};

class MediaDetectorContainers : public ::testing::TestWithParam<ContainerRow> {};

TEST_P(MediaDetectorContainers, ShowsTheFrameOfEveryInstant) {
    const ContainerRow& row = GetParam();
    const fs::path path = VideoOf(row.video);
    auto detector = MediaDetector::Open(path);
    ASSERT_NE(detector, nullptr);
    ASSERT_TRUE(detector->HasVideo());
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(row.video.size, "%dx%d", &width, &height), 2);
    EXPECT_EQ(detector->Width(), width);
    EXPECT_EQ(detector->Height(), height);
    const int seconds = row.video.seconds;
    const int frames = seconds * TEST_VIDEO_FPS;
    // Counted from the first picture, whatever comes before it in the file.
    EXPECT_NEAR(detector->Length(), seconds, 0.1);
    EXPECT_TRUE(detector->Seekable());
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    // The first request comes after the length was measured at the end: at
    // the start, where MPEG streams' seeks land late. Keyframes lie at 0 and
    // every GOP frames: 1.0, 2.5 and 3.0 are inside a group of pictures; the
    // list runs forward, jumps back and forward again.
    const double length = detector->Length();
    const std::vector<double> instants = {0.0, 0.16, 0.5,    1.0, 1.04, 2.5, 3.0,
                                          3.5, 0.0,  length, 1.0, 0.29, 3.0, 0.0};
    for (const double t : instants) {
        SCOPED_TRACE(::testing::Message() << "t = " << t);
        ASSERT_TRUE(detector->GetBitmapBits(t, bitmap.data(), bitmap.size()));
        const int frame = std::min(static_cast<int>(t * TEST_VIDEO_FPS + 1e-6), frames - 1);
        const Rgb top = PixelAt(bitmap, width, height, width / 2, height / 4);
        const Rgb want = TopColourOfSecond(frame / TEST_VIDEO_FPS);
        EXPECT_NEAR(top.blue, want.blue, 40);
        EXPECT_NEAR(top.green, want.green, 40);
        EXPECT_NEAR(top.red, want.red, 40);
        const Rgb bottom = PixelAt(bitmap, width, height, width / 2, height * 3 / 4);
        EXPECT_NEAR(bottom.green, BottomGreyOfFrame(frame), 4) << "frame " << frame;
    }
    // Every frame in turn, and every third and seventh, each from a fresh
    // start: the frames in between that are decoded or passed over must not
    // change which one is shown.
    for (const int stride : {1, 3, 7}) {
        detector = MediaDetector::Open(path);
        ASSERT_NE(detector, nullptr);
        for (int frame = stride - 1; frame < frames; frame += stride) {
            // Announcing the next time lets the detector pass over what lies
            // between. Every third announcement is broken on purpose: it names
            // a later time than the one then asked for, whose picture may have
            // been passed over; the answer must not change.
            const bool broken = stride > 1 && (frame / stride) % 3 == 1;
            detector->ExpectNext(static_cast<double>(frame + stride + (broken ? 2 : 0)) /
                                 TEST_VIDEO_FPS);
            SCOPED_TRACE(::testing::Message() << "frame " << frame << " stride " << stride);
            const double t = static_cast<double>(frame) / TEST_VIDEO_FPS;
            ASSERT_TRUE(detector->GetBitmapBits(t, bitmap.data(), bitmap.size()));
            const Rgb bottom = PixelAt(bitmap, width, height, width / 2, height * 3 / 4);
            ASSERT_NEAR(bottom.green, BottomGreyOfFrame(frame), 4);
            const Rgb top = PixelAt(bitmap, width, height, width / 2, height / 4);
            const int second = frame / TEST_VIDEO_FPS;
            ASSERT_NEAR(top.red, TopColourOfSecond(second).red, 40);
        }
    }
    // The header describes a bottom-up 24-bit bitmap.
    EXPECT_EQ(bitmap[0], 40);
    EXPECT_EQ(bitmap[4] | (bitmap[5] << 8), width);
    EXPECT_EQ(bitmap[8] | (bitmap[9] << 8), height);
    EXPECT_EQ(bitmap[14], 24);
}

// The guess a player starts on before the detector opens is the detector's
// own clock, or none where the detector would not seek exactly.
TEST_P(MediaDetectorContainers, TheClockGuessIsTheDetectorsOrNone) {
    const ContainerRow& row = GetParam();
    const fs::path path = VideoOf(row.video);
    const auto detector = MediaDetector::Open(path);
    ASSERT_NE(detector, nullptr);
    const std::optional<VideoClockGuess> guess = GuessVideoClock(path);
    ASSERT_EQ(guess.has_value(), row.guessed);
    if (!guess) return;
    EXPECT_TRUE(detector->SeeksLandExactly());
    EXPECT_DOUBLE_EQ(guess->videoStart, detector->VideoStart());
    EXPECT_DOUBLE_EQ(guess->frameDuration, detector->FrameDuration());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MediaDetectorContainers,
    ::testing::Values(
        ContainerRow{"H264Mp4", {"h264"}, true},
        ContainerRow{"H264OddWidth", {"h264", "162x120"}, true},
        ContainerRow{"Mpeg4Avi", {"mpeg4"}}, ContainerRow{"Mpeg1", {"mpeg1"}},
        ContainerRow{"Mpeg2ProgramStream", {"mpeg2"}}, ContainerRow{"Wmv2Asf", {"wmv"}},
        ContainerRow{"RealVideo10", {"rv10"}, true}, ContainerRow{"RealVideo20", {"rv20"}, true},
        ContainerRow{"Vp9Webm", {"vp9"}, true},
        // Sound first, the first picture 0.54 s later (a camera, a cut made by
        // stream copy).
        ContainerRow{"MkvAudioBeforeVideo", {"h264-mkv", "160x128", "--video-delay 0.54"}, true},
        ContainerRow{"AviAudioBeforeVideo", {"mpeg4", "160x128", "--video-delay 0.54"}},
        ContainerRow{"WebmAudioBeforeVideo", {"vp9", "160x128", "--video-delay 0.54"}, true},
        // One keyframe in 10 s, with sound, as TV recorders write.
        ContainerRow{"H264TsLongKeyframeGap", {"h264-ts", "160x128", "--audio", 12, 250}},
        ContainerRow{"H264M2tsWithAudio", {"h264-m2ts", "160x128", "--audio"}},
        ContainerRow{"Mpeg2Ts", {"mpeg2-ts"}},
        // DVD and VCD sizes, where the first group of pictures is big enough
        // for the start's seek to land on the second.
        ContainerRow{"Mpeg1ProgramStream640x480", {"mpeg1", "640x480", "", 4, 12}},
        ContainerRow{"Mpeg2ProgramStream640x480", {"mpeg2", "640x480", "", 4, 15}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(MediaDetectorTest, GrabbedPicturesConvertLaterAndOutliveTheDetector) {
    auto detector = MediaDetector::Open(VideoOf("h264"));
    ASSERT_NE(detector, nullptr);
    std::vector<uint8_t> direct(detector->BitmapSize());
    ASSERT_TRUE(detector->GetBitmapBits(2.5, direct.data(), direct.size()));
    auto first = detector->GrabPicture(1.0);
    auto second = detector->GrabPicture(2.5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->BitmapSize(), detector->BitmapSize());
    detector.reset();
    BitmapConverter converter;
    std::vector<uint8_t> bitmap(first->BitmapSize());
    EXPECT_FALSE(converter.Convert(*first, bitmap.data(), bitmap.size() - 1));
    ASSERT_TRUE(converter.Convert(*first, bitmap.data(), bitmap.size()));
    EXPECT_GT(PixelAt(bitmap, 160, 128, 80, 32).red, 200);
    EXPECT_NEAR(PixelAt(bitmap, 160, 128, 80, 96).green, BottomGreyOfFrame(25), 4);
    ASSERT_TRUE(converter.Convert(*second, bitmap.data(), bitmap.size()));
    EXPECT_EQ(bitmap, direct);
}

// FFmpeg's own conversion of a 16-pixel-wide strip of the first picture,
// from column `x`: blue-green-red rows, top-down; empty on failure.
std::vector<uint8_t> StripOfFirstPicture(const fs::path& video, int x, int height) {
    const std::string command = "ffmpeg -nostdin -loglevel error -i '" + video.string() +
                                "' -frames:v 1 -vf crop=16:" + std::to_string(height) + ":" +
                                std::to_string(x) + ":0 -f rawvideo -pix_fmt bgr24 -";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::vector<uint8_t> strip(static_cast<size_t>(16 * 3 * height));
    const size_t got = std::fread(strip.data(), 1, strip.size(), pipe);
    return ::pclose(pipe) == 0 && got == strip.size() ? strip : std::vector<uint8_t>{};
}

class MediaDetectorWidths : public ::testing::TestWithParam<int> {};

// Whatever the width, every pixel of both edges is FFmpeg's, and nothing is
// written past the bitmap, from the detector and from a grabbed picture.
TEST_P(MediaDetectorWidths, BothEdgesOfEveryRowAreWhole) {
    const int width = GetParam();
    constexpr int height = 48;
    const std::string frameSize = std::to_string(width) + "x" + std::to_string(height);
    const fs::path video = VideoOf(VideoSpec{"h264", frameSize.c_str(), "", 1, 25});
    auto detector = MediaDetector::Open(video);
    ASSERT_NE(detector, nullptr);
    ASSERT_EQ(detector->Width(), width);
    const std::vector<uint8_t> left = StripOfFirstPicture(video, 0, height);
    const std::vector<uint8_t> right = StripOfFirstPicture(video, width - 16, height);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    constexpr size_t GUARD = 64;
    const size_t size = detector->BitmapSize();
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    auto check = [&](const std::vector<uint8_t>& bitmap) {
        EXPECT_TRUE(std::all_of(bitmap.begin() + static_cast<ptrdiff_t>(size), bitmap.end(),
                                [](uint8_t byte) { return byte == 0x5A; }))
            << "written past the bitmap";
        for (int y = 0; y < height; ++y) {
            const uint8_t* row =
                bitmap.data() + BITMAP_HEADER_SIZE + stride * static_cast<size_t>(height - 1 - y);
            const ptrdiff_t at = static_cast<ptrdiff_t>(y) * 48;
            EXPECT_TRUE(std::equal(row, row + 48, left.begin() + at)) << "row " << y << " left";
            EXPECT_TRUE(std::equal(row + static_cast<size_t>(width - 16) * 3,
                                   row + static_cast<size_t>(width) * 3, right.begin() + at))
                << "row " << y << " right";
        }
    };
    std::vector<uint8_t> bitmap(size + GUARD, 0x5A);
    ASSERT_TRUE(detector->GetBitmapBits(0, bitmap.data(), size));
    check(bitmap);
    auto picture = detector->GrabPicture(0);
    ASSERT_NE(picture, nullptr);
    BitmapConverter converter;
    std::vector<uint8_t> converted(size + GUARD, 0x5A);
    ASSERT_TRUE(converter.Convert(*picture, converted.data(), size));
    check(converted);
}

// Every remainder of the width by 16 that 4:2:0 allows, and a multiple.
INSTANTIATE_TEST_SUITE_P(Rows, MediaDetectorWidths,
                         ::testing::Values(322, 324, 326, 328, 330, 332, 334, 336));

TEST(MediaDetectorTest, RawElementaryStreamIsNotSeekableAndShowsItsFirstFrame) {
    auto detector = MediaDetector::Open(VideoOf("m2v"));
    ASSERT_NE(detector, nullptr);
    ASSERT_TRUE(detector->HasVideo());
    EXPECT_FALSE(detector->Seekable());
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    ASSERT_TRUE(detector->GetBitmapBits(0, bitmap.data(), bitmap.size()));
    const Rgb top = PixelAt(bitmap, 160, 128, 80, 32);
    EXPECT_LT(top.red + top.green + top.blue, 60);
    EXPECT_NEAR(PixelAt(bitmap, 160, 128, 80, 96).green, 0, 4);
}

TEST(MediaDetectorTest, AudioOnlyOpensWithoutVideo) {
    auto detector = MediaDetector::Open(VideoOf("audio"));
    ASSERT_NE(detector, nullptr);
    EXPECT_FALSE(detector->HasVideo());
    EXPECT_EQ(detector->TypeOfStream(0), StreamType::AUDIO);
    EXPECT_EQ(detector->BitmapSize(), 0u);
    std::vector<uint8_t> bitmap(64);
    EXPECT_FALSE(detector->GetBitmapBits(0, bitmap.data(), bitmap.size()));
}

struct BrokenRow {
    const char* name;
    void (*make)(const fs::path& path);  // writes the broken file
};

void Missing(const fs::path&) {}
void Garbage(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 50000; ++i) {
        out.put(static_cast<char>((i * 7919) % 251));
    }
}
void Empty(const fs::path& path) { std::ofstream out(path); }
void Folder(const fs::path& path) { fs::create_directory(path); }
void Fifo(const fs::path& path) { mkfifo(path.c_str(), 0600); }
void TruncatedMp4(const fs::path& path) {
    fs::copy_file(VideoOf("h264"), path);
    fs::resize_file(path, fs::file_size(path) / 2);
}
void TruncatedAvi(const fs::path& path) {
    fs::copy_file(VideoOf("mpeg4"), path);
    fs::resize_file(path, fs::file_size(path) / 2);
}
void DamagedMiddle(const fs::path& path) {
    fs::copy_file(VideoOf("mpeg1"), path);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(fs::file_size(path) / 3));
    for (int i = 0; i < 8000; ++i) {
        out.put(static_cast<char>(i * 13));
    }
}

class MediaDetectorBroken : public ::testing::TestWithParam<BrokenRow> {};

// Broken files either do not open or answer every request without crashing;
// the sanitizer build checks that nothing leaks or overruns.
TEST_P(MediaDetectorBroken, FailsCleanly) {
    const fs::path path = VideoFolder::Path() / (std::string("broken-") + GetParam().name);
    GetParam().make(path);
    auto detector = MediaDetector::Open(path);
    if (detector == nullptr) {
        return;
    }
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    for (const double t : {0.0, 1.0, 3.0, 100.0, 0.5}) {
        detector->GetBitmapBits(t, bitmap.data(), bitmap.size());
    }
    EXPECT_FALSE(detector->GetBitmapBits(0, nullptr, 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, MediaDetectorBroken,
                         ::testing::Values(BrokenRow{"Missing", Missing},
                                           BrokenRow{"Garbage", Garbage}, BrokenRow{"Empty", Empty},
                                           BrokenRow{"Folder", Folder}, BrokenRow{"Fifo", Fifo},
                                           BrokenRow{"TruncatedMp4", TruncatedMp4},
                                           BrokenRow{"TruncatedAvi", TruncatedAvi},
                                           BrokenRow{"DamagedMiddle", DamagedMiddle}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(MediaDetectorTest, MissingAndNonMediaFilesDoNotOpen) {
    EXPECT_EQ(MediaDetector::Open((VideoFolder::Path() / "nothing-here.avi").string()), nullptr);
    const fs::path text = VideoFolder::Path() / "notes.avi";
    std::ofstream(text) << "not a video at all\n";
    EXPECT_EQ(MediaDetector::Open(text), nullptr);
    EXPECT_EQ(MediaDetector::Open(VideoFolder::Path()), nullptr);
}

TEST(MediaDetectorTest, TruncatedAviStillShowsItsEarlyFrames) {
    const fs::path path = VideoFolder::Path() / "half.avi";
    fs::copy_file(VideoOf("mpeg4"), path, fs::copy_options::overwrite_existing);
    fs::resize_file(path, fs::file_size(path) * 3 / 4);
    auto detector = MediaDetector::Open(path);
    ASSERT_NE(detector, nullptr);
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    ASSERT_TRUE(detector->GetBitmapBits(1.0, bitmap.data(), bitmap.size()));
    EXPECT_GT(PixelAt(bitmap, 160, 128, 80, 32).red, 200);
    // Past the cut the last frame that could be decoded stands.
    EXPECT_TRUE(detector->GetBitmapBits(3.9, bitmap.data(), bitmap.size()));
}

TEST(MediaDetectorTest, RefusesSmallBuffersAndOddTimes) {
    auto detector = MediaDetector::Open(VideoOf("h264"));
    ASSERT_NE(detector, nullptr);
    std::vector<uint8_t> bitmap(detector->BitmapSize());
    EXPECT_FALSE(detector->GetBitmapBits(0, bitmap.data(), bitmap.size() - 1));
    EXPECT_FALSE(detector->GetBitmapBits(std::nan(""), bitmap.data(), bitmap.size()));
    // Before the start is the first frame; far past the end the last.
    ASSERT_TRUE(detector->GetBitmapBits(-5, bitmap.data(), bitmap.size()));
    EXPECT_NEAR(PixelAt(bitmap, 160, 128, 80, 96).green, 0, 4);
    ASSERT_TRUE(detector->GetBitmapBits(1e300, bitmap.data(), bitmap.size()));
    EXPECT_NEAR(PixelAt(bitmap, 160, 128, 80, 96).green, BottomGreyOfFrame(24), 4);
}

}  // namespace
}  // namespace tofra::media

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new tofra::media::VideoFolder);
    return RUN_ALL_TESTS();
}
