// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing toolkit on a real raster target: picture geometry (fit, centre,
// never enlarge, counter-clockwise turn), background fill, fixed-pitch text
// with full-width characters, alignment, shadowed and turned text, pens,
// patterns, culling and nested outlines.
#include "viewer/ui/canvas.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tofra {
namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "canvas_test";
        static char* argv[] = {name, nullptr};
        m_app = new QGuiApplication(argc, argv);
        QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), "IPAGothic");
        QFont::insertSubstitution(QString::fromUtf8("ＭＳ 明朝"), "IPAMincho");
    }
    void TearDown() override { delete m_app; }

  private:
    QGuiApplication* m_app = nullptr;
};
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb BLACK = 0xFF000000;

QImage Target(int width, int height, QRgb fill = 0xFF808080) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A DisplayPicture whose top `topRows` rows are red and the rest blue, with
// a green left column: enough to tell every turn and flip apart.
std::vector<uint32_t> MarkedPicture(int width, int height, int topRows) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y * width + x)];
            if (x < width / 10) {
                p = 0xFF00FF00;
            } else if (y < topRows) {
                p = 0xFFFF0000;
            } else {
                p = 0xFF0000FF;
            }
        }
    }
    return pixels;
}

struct Ink {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;  // inclusive
    int bottom = -1;
    int count = 0;
};

Ink InkOf(const QImage& image, QRgb background) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    }
    return ink;
}

int Red(QRgb c) { return qRed(c); }
int Green(QRgb c) { return qGreen(c); }
int Blue(QRgb c) { return qBlue(c); }

class CanvasTest : public ::testing::Test {};

TEST_F(CanvasTest, PictureGeometry) {
    struct Row {
        const char* label;
        int width;
        int height;
        bool rotate;
        DeviceRect room;
        DeviceRect covered;
        bool turned;
    };
    const DeviceRect screen{0, 0, 1024, 768};
    const Row rows[] = {
        {"smaller: 1:1 centred", 640, 480, true, screen, {192, 144, 832, 624}, false},
        {"landscape at 0.64, not turned", 1600, 1200, true, screen, {0, 0, 1024, 768}, false},
        {"portrait turned at 0.64", 1200, 1600, true, screen, {0, 0, 1024, 768}, true},
        {"portrait without rotation", 1200, 1600, false, screen, {224, 0, 800, 768}, false},
        {"turned but never enlarged",
         700,
         1000,
         true,
         {0, 0, 1280, 720},
         {140, 10, 1140, 710},
         true},
        {"room offset like the preview",
         400,
         300,
         false,
         {300, 32, 500, 232},
         {300, 57, 500, 207},
         false},
        {"room of the picture's own size", 40, 30, true, {10, 20, 99, 20}, {10, 20, 50, 50}, false},
    };
    for (const Row& row : rows) {
        for (const bool device : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << row.label << (device ? ", device scaling" : ", own scaler"));
            const int topRows = row.height / 4;
            const std::vector<uint32_t> pixels = MarkedPicture(row.width, row.height, topRows);
            QImage target = Target(1300, 800);
            DeviceRect covered;
            {
                QPainter painter(&target);
                Canvas canvas(painter, 800, 1300, 800, 1300);
                canvas.isNtPlatform = device;
                canvas.SetPen(1, PEN_NONE, 0);
                canvas.SetBrush(0, -1, 0);
                canvas.DrawPicture(row.width, row.height, pixels.data(), row.room, 0, row.rotate);
                covered = canvas.pictureRect;
            }
            EXPECT_EQ(covered, row.covered);
            const int midX = (covered.left + covered.right) / 2;
            const int midY = (covered.top + covered.bottom) / 2;
            const int w = covered.right - covered.left;
            const int h = covered.bottom - covered.top;
            if (row.turned) {
                // Counter-clockwise: the red top edge is now the left edge, the
                // green left column the bottom edge.
                EXPECT_GT(Red(target.pixel(covered.left + 2, midY)), 200);
                EXPECT_GT(Blue(target.pixel(covered.right - 3, midY)), 200);
                EXPECT_GT(Green(target.pixel(midX, covered.bottom - 2)), 200);
                EXPECT_LT(Green(target.pixel(midX, covered.top + 1)), 50);
            } else {
                EXPECT_GT(Red(target.pixel(midX, covered.top + 1)), 200);
                EXPECT_GT(Blue(target.pixel(midX, covered.bottom - 2)), 200);
                EXPECT_GT(Green(target.pixel(covered.left + 1, midY)), 200);
                EXPECT_LT(Green(target.pixel(covered.right - 2, midY)), 50);
            }
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            // The room is black around the picture.
            if (covered.left > row.room.left) {
                EXPECT_EQ(target.pixel(covered.left - 1, midY), BLACK);
            }
            if (covered.top > row.room.top) {
                EXPECT_EQ(target.pixel(midX, covered.top - 1), BLACK);
            }
        }
    }
}

TEST_F(CanvasTest, ReducedPictureIsAreaAveraged) {
    // One-pixel stripes average to a flat grey; point or bilinear sampling
    // would keep stripes.
    std::vector<uint32_t> pixels(static_cast<size_t>(1600 * 1200));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 2 == 0 ? WHITE : BLACK;
    QImage target = Target(1024, 768);
    {
        QPainter painter(&target);
        Canvas canvas(painter, 768, 1024, 768, 1024);
        canvas.DrawPicture(1600, 1200, pixels.data(), {0, 0, 1024, 768}, 0, true);
        EXPECT_EQ(canvas.pictureRect, (DeviceRect{0, 0, 1024, 768}));
    }
    for (int y = 0; y < 768; y += 7) {
        for (int x = 0; x < 1024; x += 3) {
            const QRgb c = target.pixel(x, y);
            ASSERT_NEAR(Red(c), 127, 64) << x << "," << y;
            ASSERT_EQ(Red(c), Green(c));
            ASSERT_EQ(Green(c), Blue(c));
        }
    }
}

TEST_F(CanvasTest, SmallPictureIsCopiedPixelForPixel) {
    std::vector<uint32_t> pixels = MarkedPicture(30, 20, 5);
    // Every pixel its own colour, to show each lands where it belongs.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] ^= static_cast<uint32_t>(i * 0x010305) & 0xFFFFFF;
    QImage target = Target(100, 100);
    {
        QPainter painter(&target);
        Canvas canvas(painter, 100, 100, 100, 100);
        canvas.SetPen(1, PEN_NONE, 0);
        canvas.SetBrush(0, -1, 0);
        canvas.DrawPicture(30, 20, pixels.data(), {0, 0, 96, 96}, 4, true);
        EXPECT_EQ(canvas.pictureRect, (DeviceRect{33, 38, 63, 58}));
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(target.pixel(33 + x, 38 + y), pixels[static_cast<size_t>(y * 30 + x)])
                << x << "," << y;
        }
    }
    // The background reaches the inflated edges, and no further.
    EXPECT_EQ(target.pixel(99, 99), BLACK);
    QImage wider = Target(110, 110);
    {
        QPainter painter(&wider);
        Canvas canvas(painter, 110, 110, 110, 110);
        canvas.SetBrush(0, -1, 0);
        canvas.DrawPicture(30, 20, pixels.data(), {0, 0, 96, 96}, 4, true);
    }
    EXPECT_EQ(wider.pixel(99, 99), BLACK);
    EXPECT_EQ(wider.pixel(100, 99), 0xFF808080);
    EXPECT_EQ(wider.pixel(99, 100), 0xFF808080);
}

QImage DrawString(const std::string& text, int column, int pitch, int alignment = 3) {
    QImage target = Target(200, 60, WHITE);
    QPainter painter(&target);
    Canvas canvas(painter, 60, 200, 60, 200);
    canvas.SetFont(12, pitch, 0, 0, 400, 0);
    canvas.SetAlignment(alignment);
    canvas.SetTextColour(0);
    canvas.DrawText(10, column, text);
    return target;
}

TEST_F(CanvasTest, FullWidthCharacterTakesTwoCells) {
    // Pitch 6, left-aligned at column 0: "あ" takes cells 0–1 (12 pixels), so
    // the "A" after it stands where a lone "A" at column 12 stands.
    const QImage wide = DrawString("あA", 0, 6);
    const QImage alone = DrawString("A", 12, 6);
    const QImage narrow = DrawString("xA", 0, 6);
    const QImage kana = DrawString("ｱA", 0, 6);  // half-width katakana: one cell
    const auto columns = [](const QImage& image, int from, int to) {
        return image.copy(from, 0, to - from, image.height());
    };
    EXPECT_EQ(columns(wide, 13, 30), columns(alone, 13, 30));
    EXPECT_NE(columns(narrow, 13, 30), columns(alone, 13, 30));
    EXPECT_EQ(columns(narrow, 7, 30), columns(kana, 7, 30));
    EXPECT_GT(InkOf(columns(alone, 13, 30), WHITE).count, 5);
}

TEST_F(CanvasTest, AlignmentPositions) {
    struct Row {
        int position;
        int horizontal;  // −1 ink left of the point, 0 around it, 1 right of it
        int vertical;    // −1 above, 0 around, 1 below
    };
    const Row rows[] = {{1, 1, -1}, {2, 1, 0},   {3, 1, 1},  {4, 0, -1}, {5, 0, 0},
                        {6, 0, 1},  {7, -1, -1}, {8, -1, 0}, {9, -1, 1}};
    for (const Row& row : rows) {
        for (const bool pitched : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "position " << row.position << (pitched ? " pitched" : ""));
            QImage target = Target(200, 200, WHITE);
            {
                QPainter painter(&target);
                Canvas canvas(painter, 200, 200, 200, 200);
                canvas.SetFont(20, 0, 0, 0, 400, pitched ? 0 : FONT_DEVICE_SPACING);
                canvas.SetAlignment(row.position);
                canvas.DrawText(100, 100, "HHHH");
            }
            const Ink ink = InkOf(target, WHITE);
            ASSERT_GT(ink.count, 0);
            if (row.horizontal < 0) {
                EXPECT_LE(ink.right, 101);
            } else if (row.horizontal > 0) {
                EXPECT_GE(ink.left, 99);
            } else {
                EXPECT_LT(ink.left, 95);
                EXPECT_GT(ink.right, 105);
                EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 4);
            }
            if (row.vertical < 0) {
                EXPECT_LE(ink.bottom, 101);
            } else if (row.vertical > 0) {
                EXPECT_GE(ink.top, 99);
            } else {
                EXPECT_LT(ink.top, 98);
                EXPECT_GT(ink.bottom, 102);
            }
        }
    }
}

TEST_F(CanvasTest, ShadowedText) {
    struct Row {
        const char* label;
        uint32_t colour;
        QRgb below;  // colour of the copy one pixel right and down
        QRgb inPlace;
    };
    const Row rows[] = {
        {"colour below", TEXT_SHADOW_BELOW | 0x0000FF, qRgb(255, 0, 0), qRgb(128, 0, 0)},
        {"masked below", TEXT_SHADOW_MASKED_BELOW | 0x00FF00, qRgb(0, 128, 0), qRgb(0, 255, 0)},
        {"colour 0 is white", TEXT_SHADOW_BELOW, qRgb(255, 255, 255), qRgb(128, 128, 128)},
        {"plain", 0x00FF0000, qRgb(0, 0, 255), qRgb(0, 0, 255)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QImage target = Target(100, 60, BLACK);
        {
            QPainter painter(&target);
            Canvas canvas(painter, 60, 100, 60, 100);
            canvas.SetFont(-20, 0, 0, 0, 400, FONT_DEVICE_SPACING);
            canvas.SetAlignment(3);
            canvas.SetTextColour(row.colour);
            canvas.DrawText(10, 10, "l");
        }
        // The bottom-right ink pixel belongs to the lower copy, the top-left
        // one to the copy in place.
        const Ink ink = InkOf(target, BLACK);
        ASSERT_GT(ink.count, 0);
        QRgb topLeft = 0;
        QRgb bottomRight = 0;
        for (int x = ink.left; x <= ink.right && topLeft == 0; ++x) {
            if (target.pixel(x, ink.top) != BLACK) topLeft = target.pixel(x, ink.top);
        }
        for (int x = ink.right; x >= ink.left && bottomRight == 0; --x) {
            if (target.pixel(x, ink.bottom) != BLACK) bottomRight = target.pixel(x, ink.bottom);
        }
        EXPECT_EQ(topLeft, row.inPlace);
        EXPECT_EQ(bottomRight, row.below);
    }
}

TEST_F(CanvasTest, TurnedTextRunsUpwards) {
    for (const bool pitched : {false, true}) {
        SCOPED_TRACE(pitched ? "pitched" : "whole string");
        QImage target = Target(200, 200, WHITE);
        {
            QPainter painter(&target);
            Canvas canvas(painter, 200, 200, 200, 200);
            canvas.SetFont(16, pitched ? 10 : 0, 0, 90, 400, pitched ? 0 : FONT_DEVICE_SPACING);
            canvas.SetAlignment(1);
            canvas.DrawText(150, 100, "HHHHHHHH");
        }
        const Ink ink = InkOf(target, WHITE);
        ASSERT_GT(ink.count, 0);
        EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
        EXPECT_LE(ink.bottom, 152);
        EXPECT_LT(ink.top, 90);
    }
}

// Lengths of the runs of ink and gaps along the top edge of a rectangle.
std::vector<int> RunsAlongRow(const QImage& image, int y, int from, int to) {
    std::vector<int> runs;
    bool inked = image.pixel(from, y) != WHITE;
    int length = 0;
    for (int x = from; x <= to; ++x) {
        const bool now = image.pixel(x, y) != WHITE;
        if (now != inked) {
            runs.push_back(length);
            length = 0;
            inked = now;
        }
        ++length;
    }
    runs.push_back(length);
    return runs;
}

TEST_F(CanvasTest, DashedPens) {
    struct Row {
        const char* label;
        int style;
        std::vector<int> dashes;
        std::vector<int> runs;  // the first runs along the top edge
    };
    const Row rows[] = {
        {"dash", PEN_DASH, {}, {8, 8, 8, 8}},
        {"dot", PEN_DOT, {}, {4, 4, 4, 4}},
        {"dash dot", PEN_DASH_DOT, {}, {8, 2, 2, 2, 8}},
        {"dash dot dot", PEN_DASH_DOT_DOT, {}, {8, 2, 2, 2, 2, 2, 8}},
        {"own dashes, each plus one", PEN_DASH, {5, 2}, {6, 3, 6, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QImage target = Target(200, 100, WHITE);
        {
            QPainter painter(&target);
            Canvas canvas(painter, 100, 200, 100, 200);
            canvas.SetPen(1, row.style, 0, row.dashes);
            canvas.Rectangle(20, 10, 80, 190, false);
        }
        const std::vector<int> runs = RunsAlongRow(target, 20, 10, 190);
        ASSERT_GE(runs.size(), row.runs.size());
        EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + static_cast<long>(row.runs.size())),
                  row.runs);
    }
}

TEST_F(CanvasTest, RectangleEdgesCullingAndNestedOutlines) {
    QImage target = Target(100, 100, WHITE);
    {
        QPainter painter(&target);
        Canvas canvas(painter, 100, 100, 100, 100);
        canvas.SetPen(1, PEN_SOLID, 0x0000FF);
        canvas.SetBrush(0x00FF00, -1, 0);
        canvas.Rectangle(10, 20, 30, 40, true);
        canvas.SetCulling(0, 0, 50, 50);
        canvas.Rectangle(60, 60, 70, 70, true);  // wholly below and right: culled
        canvas.Rectangle(45, 45, 70, 70, true);  // partly inside: drawn
    }
    EXPECT_EQ(target.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(41, 30), WHITE);
    EXPECT_EQ(target.pixel(30, 20), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(65, 65), qRgb(0, 255, 0));
    EXPECT_EQ(InkOf(target.copy(71, 71, 29, 29), WHITE).count, 0);
    QImage culled = Target(100, 100, WHITE);
    {
        QPainter painter(&culled);
        Canvas canvas(painter, 100, 100, 100, 100);
        canvas.SetBrush(0x00FF00, -1, 0);
        canvas.SetCulling(0, 0, 50, 50);
        canvas.Rectangle(60, 60, 70, 70, true);
        canvas.Rectangle(10, 60, 20, 70, true);
        canvas.Rectangle(60, 10, 70, 20, true);
    }
    EXPECT_EQ(InkOf(culled, WHITE).count, 0);

    // Without the NT platform's geometric pens, a pen of width 3 with dash
    // lengths is solid and draws three nested one-pixel outlines, the first
    // one pixel outside.
    QImage nested = Target(100, 100, WHITE);
    {
        QPainter painter(&nested);
        Canvas canvas(painter, 100, 100, 100, 100);
        canvas.isNtPlatform = false;
        canvas.SetPen(-3, PEN_DASH, 0, {4});
        canvas.Rectangle(20, 20, 80, 80, false);
    }
    EXPECT_NE(nested.pixel(19, 50), WHITE);
    EXPECT_NE(nested.pixel(20, 50), WHITE);
    EXPECT_NE(nested.pixel(21, 50), WHITE);
    EXPECT_EQ(nested.pixel(18, 50), WHITE);
    EXPECT_EQ(nested.pixel(22, 50), WHITE);
}

TEST_F(CanvasTest, PatternBrushes) {
    struct Row {
        const char* label;
        int type;
        int density;
        int inkedPerTile;  // of 64 pixels
        std::vector<std::pair<int, int>> inked;
    };
    const Row rows[] = {
        {"horizontal every 4", 0, 4, 16, {{0, 0}, {5, 4}}},
        {"horizontal every 2", 0, 2, 32, {{3, 2}}},
        {"one horizontal line", 0, 8, 8, {{7, 0}}},
        {"vertical every 4", 1, 4, 16, {{4, 1}}},
        {"grid", 4, 8, 15, {{0, 5}, {5, 0}}},
        {"falling diagonal", 2, 8, 8, {{3, 3}}},
        {"rising diagonal", 3, 8, 8, {{0, 7}, {7, 0}}},
        {"one dot", 10, 0, 1, {{0, 0}}},
        {"two dots", 11, 0, 2, {{4, 4}}},
        {"four dots", 12, 0, 4, {{4, 0}}},
        {"eight dots", 13, 0, 8, {{6, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QImage target = Target(32, 32, 0xFF123456);
        {
            QPainter painter(&target);
            Canvas canvas(painter, 32, 32, 32, 32);
            canvas.SetPen(1, PEN_NONE, 0);
            canvas.SetBrush(0x000000, row.type, row.density);
            canvas.Rectangle(0, 0, 31, 31, true);
        }
        const QImage tile = target.copy(8, 8, 8, 8);
        int inked = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const QRgb c = tile.pixel(x, y);
                ASSERT_TRUE(c == BLACK || c == WHITE);
                inked += c == BLACK;
            }
        }
        EXPECT_EQ(inked, row.inkedPerTile);
        for (const auto& [x, y] : row.inked) EXPECT_EQ(tile.pixel(x, y), BLACK) << x << "," << y;
        // The pattern repeats every 8 pixels from the device origin.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(target.pixel(x, y), tile.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(target.pixel(x + 16, y + 8), tile.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tofra
