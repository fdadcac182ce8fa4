// SPDX-License-Identifier: GPL-3.0-or-later
// The area-averaging scaler against the exact area average, computed here in
// floating point from the definition, and bit for bit against its fixed-point
// definition run straight, on sizes that split into bands and lanes oddly.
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
uint8_t Channel(uint32_t word, int c) { return static_cast<uint8_t>(word >> (8 * c)); }

double ExactAverage(const std::vector<uint32_t>& source, int w, int h, int W, int H, int i, int j,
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
            sum += cover_x * cover_y * Channel(source[static_cast<size_t>(y * w + x)], c);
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

std::vector<uint32_t> RandomPicture(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> picture(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The top byte too, which the scaler must not read.
    for (uint32_t& word : picture) word = static_cast<uint32_t>(random());
    return picture;
}

TEST_P(AreaScalerTest, MatchesTheExactAreaAverage) {
    const Case& c = GetParam();
    const std::vector<uint32_t> source =
        RandomPicture(c.w, c.h, static_cast<unsigned>(c.w * 1000 + c.h));
    const int stride = c.W + 1;  // rows need not be packed
    std::vector<uint32_t> destination(static_cast<size_t>(stride * c.H), 0x55555555);
    AreaAverageScale(source.data(), c.w, c.h, c.w, destination.data(), c.W, c.H, stride);
    for (int j = 0; j < c.H; ++j) {
        for (int i = 0; i < c.W; ++i) {
            const uint32_t pixel = destination[static_cast<size_t>(j * stride + i)];
            for (int k = 0; k < 3; ++k) {
                const double exact = ExactAverage(source, c.w, c.h, c.W, c.H, i, j, k);
                // Truncations in both passes make the result at most two
                // below the exact value, never above by more than the 1/1024
                // rounding of the boundaries.
                ASSERT_LE(Channel(pixel, k), exact + 0.5) << "i " << i << " j " << j << " k " << k;
                ASSERT_GE(Channel(pixel, k), exact - 2.0) << "i " << i << " j " << j << " k " << k;
            }
            ASSERT_EQ(pixel >> 24, 0xFFu);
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
    std::vector<uint32_t> source(static_cast<size_t>(7 * 5));
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = 0xFF000000u | static_cast<uint32_t>(i * 37 * 0x010203u & 0xFFFFFFu);
    }
    std::vector<uint32_t> copy(source.size());
    AreaAverageScale(source.data(), 7, 5, 7, copy.data(), 7, 5, 7);
    EXPECT_EQ(copy, source);

    const std::vector<uint32_t> grey(static_cast<size_t>(30 * 20), 0xFFC8C8C8);
    std::vector<uint32_t> small(static_cast<size_t>(7 * 3));
    AreaAverageScale(grey.data(), 30, 20, 30, small.data(), 7, 3, 7);
    for (const uint32_t word : small) {
        for (int c = 0; c < 3; ++c) EXPECT_GE(Channel(word, c), 198);
    }
}

TEST(AreaScalerEdgeTest, NegativeStrideWritesUpwards) {
    // Two rows, top black, bottom white, scaled to one column: the row order
    // survives a destination walked from its last row.
    const std::vector<uint32_t> source = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
    std::vector<uint32_t> destination(2, 0x11111111);
    AreaAverageScale(source.data(), 2, 2, 2, destination.data() + 1, 1, 2, -1);
    EXPECT_EQ(destination[1], 0xFF000000);
    EXPECT_EQ(destination[0], 0xFFFFFFFF);
}

// The fixed-point definition run straight: 64-bit prefix sums along each row
// interpolated at the column edges, the same down the columns, and a plain
// division.
std::vector<uint32_t> ReferenceScale(const std::vector<uint32_t>& source, int w, int h, int W,
                                     int H) {
    constexpr uint64_t ONE = 1024;
    const auto edges = [](int length, int n) {
        std::vector<uint64_t> at(static_cast<size_t>(n) + 1);
        for (int k = 0; k <= n; ++k) {
            at[static_cast<size_t>(k)] =
                (uint64_t(k) * uint64_t(length) * ONE + uint64_t(n) / 2) / uint64_t(n);
        }
        return at;
    };
    const std::vector<uint64_t> columns = edges(w, W);
    const std::vector<uint64_t> rows = edges(h, H);
    // sums[(y × W + i) × 3 + c]: the column sums of source row y.
    std::vector<uint64_t> sums(static_cast<size_t>(h) * W * 3);
    std::vector<uint64_t> prefix(static_cast<size_t>(w) + 1);
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < w; ++x) {
                prefix[x + 1] = prefix[x] + Channel(source[size_t(y) * w + x], c);
            }
            const auto interpolated = [&](uint64_t at) {
                const uint64_t whole = at / ONE;
                const uint64_t fraction = at % ONE;
                uint64_t value = prefix[whole] * ONE;
                if (fraction != 0) value += Channel(source[size_t(y) * w + whole], c) * fraction;
                return value;
            };
            for (int i = 0; i < W; ++i) {
                sums[(size_t(y) * W + i) * 3 + c] =
                    (interpolated(columns[i + 1]) - interpolated(columns[i])) / ONE;
            }
        }
    }
    std::vector<uint32_t> out(static_cast<size_t>(W) * H, 0xFF000000);
    std::vector<uint64_t> down(static_cast<size_t>(h) + 1);
    for (int i = 0; i < W; ++i) {
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < h; ++y) down[y + 1] = down[y] + sums[(size_t(y) * W + i) * 3 + c];
            const auto interpolated = [&](uint64_t at) {
                const uint64_t whole = at / ONE;
                const uint64_t fraction = at % ONE;
                uint64_t value = down[whole] * ONE;
                if (fraction != 0) value += sums[(whole * W + i) * 3 + c] * fraction;
                return value;
            };
            for (int j = 0; j < H; ++j) {
                const uint64_t area = interpolated(rows[j + 1]) - interpolated(rows[j]);
                const uint64_t value = area * uint64_t(W) * uint64_t(H) / (uint64_t(w) * h * ONE);
                out[size_t(j) * W + i] |= uint32_t{static_cast<uint8_t>(value)} << (8 * c);
            }
        }
    }
    return out;
}

TEST(AreaScalerEdgeTest, BitForBitTheFixedPointDefinition) {
    // Full HD to 720p (the full-screen step), sizes whose bands and cells
    // fall unevenly, enlargements (down to a 1 / 3000 pixel cell, and one
    // whose quotients take the 64-bit path), and reductions whose sums need
    // 64 bits.
    const Case cases[] = {{"FullHdTo720p", 1920, 1080, 1280, 720},
                          {"OddPrimes", 1283, 997, 641, 499},
                          {"TurnedFullHd", 1080, 1920, 576, 1024},
                          {"OneColumnLeft", 1001, 777, 1000, 776},
                          {"Enlarged", 7, 5, 23, 11},
                          {"FromOnePixel", 1, 1, 3000, 2},
                          {"FarTaller", 64, 1, 16, 20000},
                          {"HugeCells", 300, 200, 1, 1},
                          {"LongRowToTwo", 20011, 3, 2, 1},
                          {"TallToFew", 5, 7001, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> source =
            RandomPicture(c.w, c.h, static_cast<unsigned>(c.w * 7 + c.h));
        std::vector<uint32_t> scaled(static_cast<size_t>(c.W) * c.H, 0x12345678);
        AreaAverageScale(source.data(), c.w, c.h, c.w, scaled.data(), c.W, c.H, c.W);
        const std::vector<uint32_t> expected = ReferenceScale(source, c.w, c.h, c.W, c.H);
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(scaled[k], expected[k]) << "pixel " << k % c.W << "," << k / c.W;
        }
    }
}

}  // namespace
}  // namespace tofra
