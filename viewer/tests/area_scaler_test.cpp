// SPDX-License-Identifier: GPL-3.0-or-later
// The area-averaging scaler against the exact area average, computed here in
// floating point from the definition.
#include "viewer/core/area_scaler.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace tofra {
namespace {

// The mean of channel c over the source area that destination pixel (i, j)
// covers: [i × w / W, (i + 1) × w / W) × [j × h / H, (j + 1) × h / H).
double ExactAverage(const std::vector<uint8_t>& source, int w, int h, int W, int H, int i, int j,
                    int c) {
    const double x0 = static_cast<double>(i) * w / W;
    const double x1 = static_cast<double>(i + 1) * w / W;
    const double y0 = static_cast<double>(j) * h / H;
    const double y1 = static_cast<double>(j + 1) * h / H;
    double sum = 0;
    for (int y = static_cast<int>(y0); y < h && y < y1; ++y) {
        const double cover_y = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < w && x < x1; ++x) {
            const double cover_x = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            sum += cover_x * cover_y * source[static_cast<size_t>((y * w + x) * 3 + c)];
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

struct Case {
    const char* name;
    int w;
    int h;
    int W;
    int H;
};

class AreaScalerTest : public ::testing::TestWithParam<Case> {};

TEST_P(AreaScalerTest, MatchesTheExactAreaAverage) {
    const Case& c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.w * 1000 + c.h));
    std::vector<uint8_t> source(static_cast<size_t>(c.w * c.h * 3));
    for (uint8_t& byte : source) byte = static_cast<uint8_t>(random());
    for (const int bytesPerPixel : {3, 4}) {
        SCOPED_TRACE(bytesPerPixel);
        const int stride = c.W * bytesPerPixel + 1;  // rows need not be packed
        std::vector<uint8_t> destination(static_cast<size_t>(stride * c.H), 0x55);
        AreaAverageScale(source.data(), c.w, c.h, c.w * 3, destination.data(), c.W, c.H, stride,
                         bytesPerPixel);
        for (int j = 0; j < c.H; ++j) {
            for (int i = 0; i < c.W; ++i) {
                const uint8_t* pixel =
                    &destination[static_cast<size_t>(j * stride + i * bytesPerPixel)];
                for (int k = 0; k < 3; ++k) {
                    const double exact = ExactAverage(source, c.w, c.h, c.W, c.H, i, j, k);
                    // Truncations in both passes make the result at most
                    // two below the exact value, never above by more than
                    // the 1/1024 rounding of the boundaries.
                    ASSERT_LE(pixel[k], exact + 0.5) << "i " << i << " j " << j << " k " << k;
                    ASSERT_GE(pixel[k], exact - 2.0) << "i " << i << " j " << j << " k " << k;
                }
                if (bytesPerPixel == 4) {
                    ASSERT_EQ(pixel[3], 0xFF);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaScalerTest,
    ::testing::Values(Case{"Half", 8, 6, 4, 3}, Case{"Third", 9, 9, 3, 3},
                      Case{"NonInteger", 10, 7, 3, 4}, Case{"OddPrimes", 17, 13, 5, 7},
                      Case{"ToOnePixel", 11, 5, 1, 1}, Case{"OnlyWidth", 16, 4, 5, 4},
                      Case{"OnlyHeight", 4, 16, 4, 5}, Case{"Slight", 20, 20, 19, 18},
                      Case{"TallStrip", 3, 40, 2, 9}),
    [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

TEST(AreaScalerEdgeTest, SameSizeCopiesAndUniformStaysUniform) {
    std::vector<uint8_t> source(static_cast<size_t>(7 * 5 * 3));
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> copy(source.size());
    AreaAverageScale(source.data(), 7, 5, 21, copy.data(), 7, 5, 21, 3);
    EXPECT_EQ(copy, source);

    const std::vector<uint8_t> grey(static_cast<size_t>(30 * 20 * 3), 200);
    std::vector<uint8_t> small(static_cast<size_t>(7 * 3 * 3));
    AreaAverageScale(grey.data(), 30, 20, 90, small.data(), 7, 3, 21, 3);
    for (const uint8_t value : small) EXPECT_GE(value, 198);
}

TEST(AreaScalerEdgeTest, NegativeStrideWritesUpwards) {
    // Two rows, top black, bottom white, scaled to one column: the row order
    // survives a destination walked from its last row.
    const std::vector<uint8_t> source = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> destination(8, 0x11);
    AreaAverageScale(source.data(), 2, 2, 6, destination.data() + 4, 1, 2, -4, 4);
    EXPECT_EQ(destination[4], 0);
    EXPECT_EQ(destination[0], 255);
}

}  // namespace
}  // namespace tofra
