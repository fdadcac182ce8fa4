// SPDX-License-Identifier: GPL-3.0-or-later
// Area averaging in two passes fused row by row: the horizontal pass turns a
// source row into column sums, the vertical pass keeps running prefix sums of
// those and emits a destination row at each of its boundaries, so the work
// streams through memory once.
#include "viewer/core/area_scaler.h"

#include <vector>

namespace tofra {
namespace {

constexpr int FRACTION_BITS = 10;
constexpr uint64_t ONE = uint64_t{1} << FRACTION_BITS;

// Boundary k of n destination cells over `length` source pixels, k × length /
// n rounded to 1/1024 of a pixel, split into whole pixels and fraction.
void Boundaries(int length, int n, std::vector<uint32_t>& whole, std::vector<uint32_t>& fraction) {
    whole.resize(static_cast<size_t>(n) + 1);
    fraction.resize(static_cast<size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
        const uint64_t position = (static_cast<uint64_t>(k) * static_cast<uint64_t>(length) * ONE +
                                   static_cast<uint64_t>(n) / 2) /
                                  static_cast<uint64_t>(n);
        whole[static_cast<size_t>(k)] = static_cast<uint32_t>(position >> FRACTION_BITS);
        fraction[static_cast<size_t>(k)] = static_cast<uint32_t>(position & (ONE - 1));
    }
}

// numerator / denominator, truncated, for numerator = diff × scale: a
// floating estimate corrected to the exact quotient.
struct ExactDivider {
    uint64_t scale;
    uint64_t denominator;
    double inverse;

    uint32_t operator()(uint64_t diff) const {
        const uint64_t numerator = diff * scale;
        auto quotient = static_cast<uint64_t>(static_cast<double>(diff) * inverse);
        if (quotient * denominator > numerator) {
            --quotient;
        } else if ((quotient + 1) * denominator <= numerator) {
            ++quotient;
        }
        return static_cast<uint32_t>(quotient);
    }
};

// Kept apart, with unaliased pointers, so that the compiler vectorises it.
void AddInto(uint64_t* __restrict sums, const uint64_t* __restrict values, size_t count) {
    for (size_t i = 0; i < count; ++i) sums[i] += values[i];
}

}  // namespace

void AreaAverageScale(const uint8_t* source, int width, int height, ptrdiff_t sourceStride,
                      uint8_t* destination, int destWidth, int destHeight, ptrdiff_t destStride,
                      int destBytesPerPixel) {
    std::vector<uint32_t> columnWhole;
    std::vector<uint32_t> columnFraction;
    std::vector<uint32_t> rowWhole;
    std::vector<uint32_t> rowFraction;
    Boundaries(width, destWidth, columnWhole, columnFraction);
    Boundaries(height, destHeight, rowWhole, rowFraction);

    const size_t cells = static_cast<size_t>(destWidth) * 3;
    std::vector<uint64_t> columnSums(cells);    // of the current source row
    std::vector<uint64_t> rowPrefix(cells, 0);  // column sums of the rows above
    std::vector<uint64_t> previous(cells, 0);   // interpolated prefix at the last boundary

    // Each destination value is the area sum divided by
    // (width / destWidth) × (height / destHeight) × 1024.
    ExactDivider divide{};
    divide.scale = static_cast<uint64_t>(destWidth) * static_cast<uint64_t>(destHeight);
    divide.denominator = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * ONE;
    divide.inverse = static_cast<double>(divide.scale) / static_cast<double>(divide.denominator);

    int nextRow = 1;
    const auto emitRows = [&](uint32_t sourceRow) {
        while (nextRow <= destHeight && rowWhole[static_cast<size_t>(nextRow)] == sourceRow) {
            const uint64_t fraction = rowFraction[static_cast<size_t>(nextRow)];
            uint8_t* out = destination + static_cast<ptrdiff_t>(nextRow - 1) * destStride;
            for (size_t c = 0; c < cells; c += 3) {
                for (size_t k = 0; k < 3; ++k) {
                    const uint64_t at = rowPrefix[c + k] * ONE + columnSums[c + k] * fraction;
                    out[k] = static_cast<uint8_t>(divide(at - previous[c + k]));
                    previous[c + k] = at;
                }
                if (destBytesPerPixel == 4) out[3] = 0xFF;
                out += destBytesPerPixel;
            }
            ++nextRow;
        }
    };

    for (int y = 0; y < height; ++y) {
        const uint8_t* row = source + static_cast<ptrdiff_t>(y) * sourceStride;
        uint64_t prefix0 = 0;
        uint64_t prefix1 = 0;
        uint64_t prefix2 = 0;
        uint64_t last0 = 0;
        uint64_t last1 = 0;
        uint64_t last2 = 0;
        uint32_t x = 0;
        for (size_t i = 1; i <= static_cast<size_t>(destWidth); ++i) {
            const uint32_t whole = columnWhole[i];
            for (; x < whole; ++x) {
                prefix0 += row[size_t{x} * 3];
                prefix1 += row[size_t{x} * 3 + 1];
                prefix2 += row[size_t{x} * 3 + 2];
            }
            uint64_t at0 = prefix0 * ONE;
            uint64_t at1 = prefix1 * ONE;
            uint64_t at2 = prefix2 * ONE;
            const uint32_t fraction = columnFraction[i];
            if (fraction != 0) {
                at0 += uint64_t{row[size_t{whole} * 3]} * fraction;
                at1 += uint64_t{row[size_t{whole} * 3 + 1]} * fraction;
                at2 += uint64_t{row[size_t{whole} * 3 + 2]} * fraction;
            }
            uint64_t* sums = &columnSums[(i - 1) * 3];
            sums[0] = (at0 - last0) >> FRACTION_BITS;
            sums[1] = (at1 - last1) >> FRACTION_BITS;
            sums[2] = (at2 - last2) >> FRACTION_BITS;
            last0 = at0;
            last1 = at1;
            last2 = at2;
        }
        emitRows(static_cast<uint32_t>(y));
        AddInto(rowPrefix.data(), columnSums.data(), cells);
    }
    // The last boundary lies at the bottom edge, with no fraction.
    emitRows(static_cast<uint32_t>(height));
}

}  // namespace tofra
