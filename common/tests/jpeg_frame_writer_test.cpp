// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the JPEG frame writer by decoding what it wrote.
#include "common/jpeg_frame_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JpegFrameWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_temporary.Path().empty()); }

    std::vector<fs::path> FolderContents() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    testing::TempFolder m_temporary;
    fs::path folder = m_temporary.Path();
};

// A bottom-up RGB buffer with DIB padding, filled by colour(x, y) with y = 0
// the top row of the picture.
template <typename Colour>
std::vector<uint8_t> MakePicture(int width, int height, Colour colour) {
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height), 0xAB);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const auto rgb = colour(x, y);
            row[x * 3] = rgb[0];
            row[x * 3 + 1] = rgb[1];
            row[x * 3 + 2] = rgb[2];
        }
    }
    return pixels;
}

void ExpectNear(const uint8_t* got, std::array<uint8_t, 3> want, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], want[static_cast<size_t>(c)], tolerance) << "channel " << c;
    }
}

TEST_F(JpegFrameWriterTest, OddWidthComesOutUnsheared) {
    // 322 × 3 bytes is not a multiple of 4: every row carries two fill bytes.
    constexpr int width = 322;
    constexpr int height = 240;
    auto colour = [](int x, int y) -> std::array<uint8_t, 3> {
        const bool red = ((x / 32) + (y / 32)) % 2 == 0;
        return red ? std::array<uint8_t, 3>{220, 20, 20} : std::array<uint8_t, 3>{20, 20, 220};
    };
    const auto pixels = MakePicture(width, height, colour);
    const fs::path path = folder / "frame.jpg";
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), width, height, 90), 1);
    const auto decoded = testing::ReadJpeg(path.string());
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width, width);
    ASSERT_EQ(decoded->height, height);
    for (int y = 16; y < height; y += 32) {
        for (int x = 16; x < width; x += 32) {
            SCOPED_TRACE(::testing::Message() << "block centre " << x << "," << y);
            ExpectNear(decoded->Data(x, y), colour(x, y), 30);
        }
    }
}

// The files are those of libjpeg fed the picture's rows in red-green-blue
// order with its defaults, byte for byte, from either order of the bytes.
TEST_F(JpegFrameWriterTest, BothPixelOrdersGiveTheLibrarysOwnFile) {
    for (const auto& [width, height] : {std::pair{322, 241}, std::pair{1281, 17}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        // Noise over gradients: every colour conversion and rounding shows.
        auto colour = [](int x, int y) -> std::array<uint8_t, 3> {
            const unsigned noise =
                (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
            return {static_cast<uint8_t>(x + (noise & 15)),
                    static_cast<uint8_t>(y * 3 + ((noise >> 4) & 31)),
                    static_cast<uint8_t>((x ^ y) + ((noise >> 9) & 63))};
        };
        testing::JpegSpec spec;
        spec.width = width;
        spec.height = height;
        spec.quality = 90;
        spec.fullChroma = false;
        spec.sample = [&](int x, int y, int c) { return colour(x, y)[static_cast<size_t>(c)]; };
        const std::vector<uint8_t> library = testing::EncodeJpeg(spec);
        ASSERT_FALSE(library.empty());

        auto pixels = MakePicture(width, height, colour);
        ASSERT_EQ(WriteJpegFrame(folder / "rgb.jpg", pixels.data(), width, height, 90), 1);
        ASSERT_EQ(SwapRedBlue(pixels.data(), width, height), 1);
        ASSERT_EQ(
            WriteJpegFrame(folder / "bgr.jpg", pixels.data(), width, height, 90, PixelOrder::BGR),
            1);
        EXPECT_TRUE(ReadBytes(folder / "rgb.jpg") == library);
        EXPECT_TRUE(ReadBytes(folder / "bgr.jpg") == library);
    }
}

TEST_F(JpegFrameWriterTest, OnePixelIsAValidJpeg) {
    const auto pixels = MakePicture(1, 1, [](int, int) {
        return std::array<uint8_t, 3>{0, 200, 0};
    });
    const fs::path path = folder / "one.jpg";
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), 1, 1, 90), 1);
    const auto decoded = testing::ReadJpeg(path.string());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 1);
    EXPECT_EQ(decoded->height, 1);
    ExpectNear(decoded->Data(0, 0), {0, 200, 0}, 12);
}

TEST_F(JpegFrameWriterTest, BaselineJfifWithThreeComponents) {
    const auto pixels = MakePicture(64, 48, [](int x, int) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(x * 4), 100, 50};
    });
    const fs::path path = folder / "layout.jpg";
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), 64, 48, 90), 1);
    const auto bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    bool baseline = false;
    bool progressive = false;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) baseline = true;
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) progressive = true;
    }
    EXPECT_TRUE(baseline);
    EXPECT_FALSE(progressive);
    const auto decoded = testing::ReadJpeg(path.string());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->components, 3);
}

TEST_F(JpegFrameWriterTest, FirstMemoryRowIsTheBottomRow) {
    constexpr int width = 32;
    constexpr int height = 32;
    // y = height - 1 is the first row in memory.
    const auto pixels = MakePicture(width, height, [](int, int y) {
        return y == height - 1 ? std::array<uint8_t, 3>{255, 0, 0}
                               : std::array<uint8_t, 3>{0, 0, 0};
    });
    const fs::path path = folder / "bottom.jpg";
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), width, height, 90), 1);
    const auto decoded = testing::ReadJpeg(path.string());
    ASSERT_TRUE(decoded.has_value());
    for (int x = 0; x < width; x += 5) {
        SCOPED_TRACE(::testing::Message() << "column " << x);
        const uint8_t* bottom = decoded->Data(x, height - 1);
        EXPECT_GT(bottom[0], 120);
        EXPECT_GT(bottom[0], bottom[1] + 80);
        EXPECT_GT(bottom[0], bottom[2] + 80);
        ExpectNear(decoded->Data(x, 0), {0, 0, 0}, 10);
    }
}

TEST_F(JpegFrameWriterTest, ReplacesAnExistingFileAndLeavesNoTemporary) {
    const fs::path path = folder / "clip.avi.0000100.jpg";
    { std::ofstream(path) << "old contents"; }
    const auto pixels = MakePicture(8, 8, [](int, int) { return std::array<uint8_t, 3>{9, 9, 9}; });
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), 8, 8, 90), 1);
    EXPECT_TRUE(testing::ReadJpeg(path.string()).has_value());
    EXPECT_EQ(FolderContents(), std::vector<fs::path>{"clip.avi.0000100.jpg"});
}

TEST_F(JpegFrameWriterTest, ANameNearTheFileSystemLimitIsWritten) {
    // 80 full-width characters are 240 bytes: with ".0000100.jpg" the name
    // nearly reaches the 255-byte limit, which a temporary named after it
    // would pass.
    std::string video;
    for (int i = 0; i < 80; ++i) video += "\xe5\x8b\x95";
    const fs::path path = folder / (video + ".0000100.jpg");
    ASSERT_LE(path.filename().string().size(), 255u);
    const auto pixels = MakePicture(8, 8, [](int, int) { return std::array<uint8_t, 3>{9, 9, 9}; });
    ASSERT_EQ(WriteJpegFrame(path, pixels.data(), 8, 8, 90), 1);
    EXPECT_TRUE(testing::ReadJpeg(path.string()).has_value());
    EXPECT_EQ(FolderContents(), std::vector<fs::path>{path.filename()});
}

TEST_F(JpegFrameWriterTest, AReadOnlyFrameIsLeftAlone) {
    const fs::path path = folder / "clip.avi.0000100.jpg";
    { std::ofstream(path) << "kept"; }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    const auto pixels = MakePicture(8, 8, [](int, int) { return std::array<uint8_t, 3>{9, 9, 9}; });
    EXPECT_EQ(WriteJpegFrame(path, pixels.data(), 8, 8, 90), 0);
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(FolderContents(), std::vector<fs::path>{"clip.avi.0000100.jpg"});
}

struct RefusedWrite {
    const char* name;
    bool nullPixels;
    int width;
    int height;
    const char* file;
};

class JpegFrameWriterRefusal : public JpegFrameWriterTest,
                               public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(JpegFrameWriterRefusal, ReturnsZeroAndCreatesNothing) {
    const RefusedWrite& row = GetParam();
    std::vector<uint8_t> pixels(BitmapStride(16) * 16, 0x40);
    const fs::path path = folder / row.file;
    EXPECT_EQ(
        WriteJpegFrame(path, row.nullPixels ? nullptr : pixels.data(), row.width, row.height, 90),
        0);
    EXPECT_TRUE(FolderContents().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, JpegFrameWriterRefusal,
                         ::testing::Values(RefusedWrite{"ZeroWidth", false, 0, 16, "a.jpg"},
                                           RefusedWrite{"ZeroHeight", false, 16, 0, "a.jpg"},
                                           RefusedWrite{"NegativeWidth", false, -16, 16, "a.jpg"},
                                           RefusedWrite{"NullPixels", true, 16, 16, "a.jpg"},
                                           RefusedWrite{"MissingFolder", false, 16, 16,
                                                        "missing/jpg/a.jpg"}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SwapRedBlueTest, SwapsFirstAndThirdByteAndKeepsFill) {
    // Width 3: stride 12, so bytes 9..11 of each row are fill.
    std::vector<uint8_t> pixels = {10, 20, 30, 1, 2, 3, 4,  5,  6,  0xE1, 0xE2, 0xE3,
                                   40, 50, 60, 7, 8, 9, 11, 12, 13, 0xF1, 0xF2, 0xF3};
    const std::vector<uint8_t> original = pixels;
    ASSERT_EQ(SwapRedBlue(pixels.data(), 3, 2), 1);
    const std::vector<uint8_t> swapped = {30, 20, 10, 3, 2, 1, 6,  5,  4,  0xE1, 0xE2, 0xE3,
                                          60, 50, 40, 9, 8, 7, 13, 12, 11, 0xF1, 0xF2, 0xF3};
    EXPECT_EQ(pixels, swapped);
    ASSERT_EQ(SwapRedBlue(pixels.data(), 3, 2), 1);
    EXPECT_EQ(pixels, original);
}

TEST(SwapRedBlueTest, RefusalsAndEmptyPictures) {
    std::vector<uint8_t> pixels = {10, 20, 30, 0};
    const std::vector<uint8_t> original = pixels;
    EXPECT_EQ(SwapRedBlue(nullptr, 1, 1), 0);
    EXPECT_EQ(SwapRedBlue(pixels.data(), 1, -1), 0);
    EXPECT_EQ(SwapRedBlue(pixels.data(), 1, 0), 1);
    EXPECT_EQ(SwapRedBlue(pixels.data(), 0, 1), 1);
    EXPECT_EQ(pixels, original);
}

}  // namespace
}  // namespace tofra
