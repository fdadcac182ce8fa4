// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders: layouts, reduced sizes, the grey loader's early stop, and
// every kind of bad file giving null without a crash.
#include "viewer/jpeg/jpeg_loader.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"

namespace tofra {
namespace {

using testing::JpegSpec;
using testing::TempFolder;

// The 5 × 3 picture: each pixel a distinct saturated colour.
uint8_t FiveByThree(int x, int y, int c) {
    static const uint8_t colours[3][5][3] = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}},
        {{255, 0, 255}, {255, 255, 255}, {0, 0, 0}, {128, 0, 0}, {0, 128, 0}},
        {{0, 0, 128}, {200, 100, 0}, {0, 100, 200}, {100, 200, 0}, {60, 60, 60}}};
    return colours[y][x][c];
}

class JpegLoaderTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const JpegSpec& spec) {
        const std::string path = m_folder.Join(name);
        EXPECT_TRUE(testing::WriteJpeg(path, spec));
        return path;
    }
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = m_folder.Join(name);
        EXPECT_TRUE(testing::WriteFile(path, bytes));
        return path;
    }
    TempFolder m_folder;
};

TEST_F(JpegLoaderTest, ColourPictureIsBgrBottomUp) {
    JpegSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.sample = FiveByThree;
    const std::string path = Write("five.jpg", spec);
    int width = -1;
    int height = -1;
    const BgrPicture picture = LoadPictureBgr(path, width, height, 0);
    ASSERT_TRUE(picture);
    ASSERT_EQ(width, 5);
    ASSERT_EQ(height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Decoded row y lies at (height − 1 − y) × width × 3: the top row
            // at bytes 30–44.
            const uint8_t* pixel = picture.get() + ((2 - y) * 5 + x) * 3;
            SCOPED_TRACE(::testing::Message() << "x " << x << " y " << y);
            EXPECT_NEAR(pixel[0], FiveByThree(x, y, 2), 12);
            EXPECT_NEAR(pixel[1], FiveByThree(x, y, 1), 12);
            EXPECT_NEAR(pixel[2], FiveByThree(x, y, 0), 12);
        }
    }
}

TEST_F(JpegLoaderTest, GreyModeWritesEqualBytes) {
    struct Row {
        const char* label;
        int components;
    };
    for (const Row row : {Row{"colour file", 3}, Row{"grey file", 1}}) {
        SCOPED_TRACE(row.label);
        JpegSpec spec;
        spec.width = 5;
        spec.height = 3;
        spec.components = row.components;
        spec.sample = FiveByThree;
        const std::string path = Write(std::string(row.label) + ".jpg", spec);
        for (int mode : {0, LOAD_GREY}) {
            if (row.components == 3 && mode == 0) continue;
            SCOPED_TRACE(mode);
            int width = 0;
            int height = 0;
            const BgrPicture picture = LoadPictureBgr(path, width, height, mode);
            ASSERT_TRUE(picture);
            ASSERT_EQ(width * height, 15);
            bool varied = false;
            for (int i = 0; i < 15; ++i) {
                const uint8_t* pixel = picture.get() + i * 3;
                EXPECT_EQ(pixel[0], pixel[1]);
                EXPECT_EQ(pixel[1], pixel[2]);
                varied = varied || pixel[0] != picture[0];
            }
            EXPECT_TRUE(varied);
        }
    }
}

TEST_F(JpegLoaderTest, ReducedSizes) {
    JpegSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.quality = 80;
    const std::string path = Write("vga.jpg", spec);
    struct Row {
        int mode;
        int width;
        int height;
    };
    const Row rows[] = {{0, 640, 480}, {2, 320, 240},           {4, 160, 120},
                        {8, 80, 60},   {8 | LOAD_GREY, 80, 60}, {4 | LOAD_GREY, 160, 120}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(LoadPictureBgr(path, width, height, row.mode));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
    for (const Row& row : {Row{1, 640, 480}, Row{2, 320, 240}, Row{4, 160, 120}, Row{8, 80, 60}}) {
        SCOPED_TRACE(row.mode);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(LoadGreyPicture(path, width, height, row.mode));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

TEST_F(JpegLoaderTest, GreyLoaderFillsDownToTheCentredSquare) {
    // 100 × 300: rows 0–199 are needed; each row has its own grey level.
    JpegSpec spec;
    spec.width = 100;
    spec.height = 300;
    spec.components = 1;
    spec.sample = [](int, int y, int) { return static_cast<uint8_t>(y * 255 / 299); };
    const std::string path = Write("tall.jpg", spec);
    int width = 0;
    int height = 0;
    const GreyPicture picture = LoadGreyPicture(path, width, height, 1);
    ASSERT_TRUE(picture);
    ASSERT_EQ(width, 100);
    ASSERT_EQ(height, 300);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 100; x += 33) {
            ASSERT_NEAR(picture[static_cast<size_t>(y * 100 + x)], y * 255.0 / 299, 6)
                << "x " << x << " y " << y;
        }
    }
    // A landscape picture is decoded whole.
    spec.width = 300;
    spec.height = 100;
    spec.sample = [](int, int y, int) { return static_cast<uint8_t>(y * 2); };
    const std::string wide = Write("wide.jpg", spec);
    const GreyPicture landscape = LoadGreyPicture(wide, width, height, 2);
    ASSERT_TRUE(landscape);
    ASSERT_EQ(width * height, 150 * 50);
    EXPECT_NEAR(landscape[static_cast<size_t>(49 * 150)], 197, 6);
}

TEST_F(JpegLoaderTest, BadFilesGiveNullAndNoSize) {
    JpegSpec spec;
    spec.width = 64;
    spec.height = 48;
    const std::vector<uint8_t> good = testing::EncodeJpeg(spec);
    ASSERT_GT(good.size(), 300u);
    // A forged start-of-frame: 65000 × 65000 with the same data.
    std::vector<uint8_t> huge = good;
    for (size_t i = 2; i + 9 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            break;
        }
    }
    const std::string fifo = m_folder.Join("fifo.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        const char* label;
        std::string path;
    };
    const Row rows[] = {
        {"missing file", m_folder.Join("missing.jpg")},
        {"empty file", WriteBytes("empty.jpg", {})},
        {"text file", WriteBytes("text.jpg", {'h', 'e', 'l', 'l', 'o', '\n'})},
        {"header cut short",
         WriteBytes("short.jpg", std::vector<uint8_t>(good.begin(), good.begin() + 40))},
        {"only the start marker", WriteBytes("soi.jpg", {0xFF, 0xD8})},
        {"huge forged size", WriteBytes("huge.jpg", huge)},
        {"a folder", m_folder.Path()},
        {"a FIFO", fifo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        for (int mode : {0, 1, 4, 8}) {
            int width = -1;
            int height = -1;
            EXPECT_FALSE(LoadPictureBgr(row.path, width, height, mode));
            EXPECT_EQ(width, 0);
            EXPECT_EQ(height, 0);
            width = -1;
            height = -1;
            EXPECT_FALSE(LoadGreyPicture(row.path, width, height, mode == 0 ? 1 : mode));
            EXPECT_EQ(width, 0);
            EXPECT_EQ(height, 0);
        }
    }
}

// A progressive file whose last scan is repeated: each repetition walks every
// block of the picture again, for a few bytes of data.
std::vector<uint8_t> WithLastScanRepeated(const std::vector<uint8_t>& file, int repeats) {
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i;
    }
    const size_t end = file.size() - 2;  // the end-of-image marker
    std::vector<uint8_t> forged(file.begin(), file.begin() + static_cast<long>(end));
    for (int r = 0; r < repeats; ++r) {
        forged.insert(forged.end(), file.begin() + static_cast<long>(lastScan),
                      file.begin() + static_cast<long>(end));
    }
    forged.push_back(0xFF);
    forged.push_back(0xD9);
    return forged;
}

TEST_F(JpegLoaderTest, AProgressiveFileOverItsWorkBoundIsUndecodable) {
    JpegSpec spec;
    spec.width = 512;
    spec.height = 512;
    spec.progressive = true;
    spec.sample = [](int x, int y, int c) {
        return static_cast<uint8_t>((x / 64 + y / 64 + c) * 20);
    };
    const std::vector<uint8_t> good = testing::EncodeJpeg(spec);
    struct Row {
        const char* label;
        int repeats;
        bool decodable;
    };
    const Row rows[] = {
        {"as written", 0, true},
        {"one scan again", 1, true},
        {"forty scans again: too much work", 40, false},
        {"two hundred scans again: too many scans", 200, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string path = WriteBytes("forged.jpg", WithLastScanRepeated(good, row.repeats));
        int width = 0;
        int height = 0;
        EXPECT_EQ(static_cast<bool>(LoadPictureBgr(path, width, height, 0)), row.decodable);
        EXPECT_EQ(static_cast<bool>(LoadGreyPicture(path, width, height, 1)), row.decodable);
    }
}

TEST_F(JpegLoaderTest, DamagedDataIsDecodedAsFarAsItGoes) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.progressive = progressive;
        const std::vector<uint8_t> good = testing::EncodeJpeg(spec);
        std::vector<uint8_t> corrupt = good;
        // Entropy-coded bytes zeroed: broken data, but no marker is forged.
        // (A progressive file has scan headers there too, which would break
        // the stream itself: that case belongs to BadFiles and the fuzzer.)
        const size_t from = progressive ? corrupt.size() - 40 : corrupt.size() * 2 / 3;
        for (size_t i = from; i < corrupt.size() - 2; i += 7) {
            if (corrupt[i] != 0xFF && corrupt[i - 1] != 0xFF) corrupt[i] = 0;
        }
        const std::vector<uint8_t> truncated(good.begin(),
                                             good.begin() + static_cast<long>(good.size() * 3 / 4));
        for (const auto& [label, bytes] :
             {std::pair{"truncated", truncated}, std::pair{"corrupt", corrupt}}) {
            SCOPED_TRACE(label);
            const std::string path = WriteBytes(std::string(label) + ".jpg", bytes);
            int width = 0;
            int height = 0;
            EXPECT_TRUE(LoadPictureBgr(path, width, height, 0));
            EXPECT_EQ(width, 64);
            EXPECT_EQ(height, 48);
            EXPECT_TRUE(LoadGreyPicture(path, width, height, 2));
            EXPECT_EQ(width, 32);
            EXPECT_EQ(height, 24);
        }
    }
}

TEST_F(JpegLoaderTest, FourComponentPictureComesBackBlack) {
    JpegSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.components = 4;
    const std::string path = Write("cmyk.jpg", spec);
    int width = 0;
    int height = 0;
    const BgrPicture picture = LoadPictureBgr(path, width, height, 0);
    ASSERT_TRUE(picture);
    ASSERT_EQ(width * height, 64);
    for (int i = 0; i < 64 * 3; ++i) ASSERT_EQ(picture[static_cast<size_t>(i)], 0);
}

// The display picture is the BGR picture, pixel for pixel, in the words the
// screen takes: whatever kind of file and mode.
TEST_F(JpegLoaderTest, DisplayPictureHoldsTheSamePixels) {
    struct Row {
        const char* label;
        int width;
        int height;
        int components;
        bool progressive;
    };
    const Row rows[] = {{"colour, odd size", 37, 23, 3, false},
                        {"colour, progressive", 64, 40, 3, true},
                        {"grey", 21, 30, 1, false},
                        {"cmyk", 16, 8, 4, false}};
    for (const Row& row : rows) {
        JpegSpec spec;
        spec.width = row.width;
        spec.height = row.height;
        spec.components = row.components;
        spec.progressive = row.progressive;
        spec.quality = 85;
        spec.sample = [](int x, int y, int c) {
            return static_cast<uint8_t>((x * 37 + y * 11 + c * 90 + (x * y) % 17) & 0xFF);
        };
        const std::string path = Write(std::string(row.label) + ".jpg", spec);
        for (const int mode : {0, 2, 4, 8, LOAD_GREY, 4 | LOAD_GREY}) {
            SCOPED_TRACE(::testing::Message() << row.label << ", mode " << mode);
            int width = 0;
            int height = 0;
            const BgrPicture expected = LoadPictureBgr(path, width, height, mode);
            int displayWidth = 0;
            int displayHeight = 0;
            const DisplayPicture picture =
                LoadDisplayPicture(path, displayWidth, displayHeight, mode);
            // No grey from four components: both refuse.
            ASSERT_EQ(static_cast<bool>(picture), static_cast<bool>(expected));
            ASSERT_EQ(!expected, row.components == 4 && (mode & LOAD_GREY) != 0);
            if (!expected) continue;
            ASSERT_EQ(displayWidth, width);
            ASSERT_EQ(displayHeight, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint8_t* bgr =
                        expected.get() + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
                    const uint32_t word =
                        0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
                    ASSERT_EQ(picture[static_cast<size_t>(y) * width + x], word)
                        << "x " << x << " y " << y;
                }
            }
        }
    }
}

TEST_F(JpegLoaderTest, DisplayPictureOfBadFilesIsNull) {
    const std::string empty = WriteBytes("empty.jpg", {});
    const std::string text = WriteBytes("text.jpg", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    for (const std::string& path : {empty, text, m_folder.Join("missing.jpg")}) {
        SCOPED_TRACE(path);
        int width = -1;
        int height = -1;
        EXPECT_FALSE(LoadDisplayPicture(path, width, height, 0));
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
}

}  // namespace
}  // namespace tofra
