// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen view's picture on a real X screen, pixel for pixel: drawn
// 1:1 it is the decoded picture itself, reduced it is the own scaler's
// result of that picture, turned too where the view turns it.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_application.h"
#include "tests/support/test_jpeg.h"
#include "viewer/core/area_scaler.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/full_screen_view.h"

namespace tofra {
namespace {

QApplication& App() { return testing::TestApplication("full_screen_picture_test"); }

// The picture as the BGR decoder gives it, in 0xFFRRGGBB words, rows top-down.
std::vector<uint32_t> DecodedWords(const std::string& path, int& width, int& height) {
    const BgrPicture bgr = LoadPictureBgr(path, width, height, 0);
    std::vector<uint32_t> words(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!bgr) return {};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgr.get() + static_cast<size_t>(height - 1 - y) * width * 3;
        for (int x = 0; x < width; ++x) {
            words[static_cast<size_t>(y) * width + x] = 0xFF000000u |
                                                        uint32_t{row[x * 3 + 2]} << 16 |
                                                        uint32_t{row[x * 3 + 1]} << 8 | row[x * 3];
        }
    }
    return words;
}

// Counter-clockwise: pixel (x, y) to (y, width − 1 − x).
std::vector<uint32_t> Turned(const std::vector<uint32_t>& words, int width, int height) {
    std::vector<uint32_t> turned(words.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            turned[static_cast<size_t>(width - 1 - x) * height + y] =
                words[static_cast<size_t>(y) * width + x];
        }
    }
    return turned;
}

// Pixels of `rect` on the screen that differ from `expected`.
int DifferingPixels(const QRect& rect, const std::vector<uint32_t>& expected) {
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.size() != rect.size()) return rect.width() * rect.height();
    int differing = 0;
    for (int y = 0; y < rect.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(shot.constScanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            if ((row[x] | 0xFF000000u) != expected[static_cast<size_t>(y) * rect.width() + x]) {
                ++differing;
            }
        }
    }
    return differing;
}

struct Row {
    const char* name;
    int width;
    int height;
    bool progressive;
    QRect onScreen;  // of a 1280 × 1024 screen
    bool turned;
};

class FullScreenPictureTest : public ::testing::TestWithParam<Row> {};

TEST_P(FullScreenPictureTest, IsTheDecodedPictureOnScreen) {
    const Row& row = GetParam();
    App();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(screen, QSize(1280, 1024));
    testing::TempFolder folder;
    const std::string path = folder.Join("clip.avi.0000100.jpg");
    testing::JpegSpec spec;
    spec.width = row.width;
    spec.height = row.height;
    spec.quality = 90;
    spec.progressive = row.progressive;
    spec.sample = [](int x, int y, int c) {
        return static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + (x ^ y) % 23) & 0xFF);
    };
    ASSERT_TRUE(testing::WriteJpeg(path, spec));

    int width = 0;
    int height = 0;
    std::vector<uint32_t> expected = DecodedWords(path, width, height);
    ASSERT_FALSE(expected.empty());
    if (row.turned) {
        expected = Turned(expected, width, height);
        std::swap(width, height);
    }
    if (QSize(width, height) != row.onScreen.size()) {
        std::vector<uint32_t> scaled(static_cast<size_t>(row.onScreen.width()) *
                                     row.onScreen.height());
        AreaAverageScale(expected.data(), width, height, width, scaled.data(), row.onScreen.width(),
                         row.onScreen.height(), row.onScreen.width());
        expected = std::move(scaled);
    }

    ViewerContext context;
    context.viewerFlags = FLAG_ROTATE_FULLSCREEN;
    WorkerHandOver lists;
    ImageList& list = lists.List();
    list.ScanFolder(folder.Path());
    ASSERT_EQ(list.Count(), 1);
    list.currentIndex = 0;
    FullScreenView view(lists, context, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.PaintCount() > 0; }));
    // Until the server shows what was painted; the count says how far off.
    int differing = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        differing = DifferingPixels(row.onScreen, expected);
        return differing == 0;
    })) << differing
        << " pixels differ";
    // Black around it.
    if (row.onScreen.top() > 20) {
        EXPECT_EQ(DifferingPixels(
                      QRect(row.onScreen.left(), row.onScreen.top() - 4, row.onScreen.width(), 4),
                      std::vector<uint32_t>(row.onScreen.width() * 4, 0xFF000000)),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FullScreenPictureTest,
    ::testing::Values(Row{"OneToOne", 641, 479, false, {319, 272, 641, 479}, false},
                      Row{"Reduced", 1920, 1080, false, {0, 152, 1280, 720}, false},
                      Row{"ReducedProgressive", 1601, 999, true, {0, 112, 1280, 799}, false},
                      Row{"TurnedAndReduced", 1080, 1920, false, {0, 152, 1280, 720}, true}),
    [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

}  // namespace
}  // namespace tofra
