// SPDX-License-Identifier: GPL-3.0-or-later
// Area averaging in two passes: a source row becomes one sum per destination
// column (its pixels weighted by how much of each the column covers, in
// 1/1024), and a destination row is the same weighted sum of those row sums
// divided by the cell's area. A pixel's four bytes are added as the four
// lanes of one vector; bands of destination rows run on threads of their own.
#include "viewer/core/area_scaler.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/joinable_thread.h"

// Wide vectors pass between functions of this file only, all built alike.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tofra {
namespace {

constexpr int FRACTION_BITS = 10;
constexpr uint32_t ONE = uint32_t{1} << FRACTION_BITS;
constexpr uint32_t FILLER = 0xFF000000;

// Below this many destination pixels a band is not worth a thread's start.
constexpr int64_t PIXELS_PER_BAND = int64_t{1} << 16;
constexpr int MAX_BANDS = 16;

template <typename T>
struct LanesOf {
    typedef T type __attribute__((vector_size(4 * sizeof(T))));
};
// A pixel's bytes in memory order, one per lane.
template <typename T>
using Lanes = typename LanesOf<T>::type;
typedef uint8_t Bytes __attribute__((vector_size(4)));
typedef double Doubles __attribute__((vector_size(32)));
typedef int32_t Ints __attribute__((vector_size(16)));

template <typename T>
Lanes<T> Unpack(uint32_t word) {
    Bytes bytes;
    std::memcpy(&bytes, &word, sizeof word);
    return __builtin_convertvector(bytes, Lanes<T>);
}

// The filler byte comes out of the average too, and is put right here.
uint32_t Pack(Bytes bytes) {
    uint32_t word = 0;
    std::memcpy(&word, &bytes, sizeof word);
    return word | FILLER;
}

// Edge k of n cells over `length` pixels: k × length / n rounded to 1/1024
// of a pixel, as whole pixels and fraction.
struct Edge {
    uint32_t whole;
    uint32_t fraction;
};

std::vector<Edge> Edges(int length, int n) {
    std::vector<Edge> edges(static_cast<size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
        const uint64_t position = (static_cast<uint64_t>(k) * static_cast<uint64_t>(length) * ONE +
                                   static_cast<uint64_t>(n) / 2) /
                                  static_cast<uint64_t>(n);
        edges[static_cast<size_t>(k)] = {static_cast<uint32_t>(position >> FRACTION_BITS),
                                         static_cast<uint32_t>(position & (ONE - 1))};
    }
    return edges;
}

// The most pixels one cell touches.
uint64_t MaxSpan(const std::vector<Edge>& edges) {
    uint64_t span = 0;
    for (size_t k = 1; k < edges.size(); ++k) {
        span = std::max<uint64_t>(span, edges[k].whole - edges[k - 1].whole + 1);
    }
    return span;
}

// The area sum times `scale` over `denominator`, truncated: a floating
// estimate corrected to the exact quotient.
struct Divider {
    uint64_t scale;
    uint64_t denominator;
    double inverse;     // scale / denominator
    double reciprocal;  // 1 / denominator
};

// Sums below 2^32 whose products with the scale stay below 2^52: every step
// is exact in double precision.
Bytes Divide(Lanes<uint32_t> sums, const Divider& divider) {
    const auto denominator = static_cast<double>(divider.denominator);
    const Doubles numerator =
        __builtin_convertvector(sums, Doubles) * static_cast<double>(divider.scale);
    const Ints estimate = __builtin_convertvector(numerator * divider.reciprocal, Ints);
    const Doubles rest = numerator - __builtin_convertvector(estimate, Doubles) * denominator;
    // Comparisons give −1 where true.
    const Ints tooHigh = __builtin_convertvector(rest < 0, Ints);
    const Ints tooLow = __builtin_convertvector(rest >= denominator, Ints);
    return __builtin_convertvector(estimate + tooHigh - tooLow, Bytes);
}

Bytes Divide(Lanes<uint64_t> sums, const Divider& divider) {
    Bytes out;
    for (int k = 0; k < 4; ++k) {
        const uint64_t numerator = sums[k] * divider.scale;
        auto quotient = static_cast<uint64_t>(static_cast<double>(sums[k]) * divider.inverse);
        if (quotient * divider.denominator > numerator) {
            --quotient;
        } else if ((quotient + 1) * divider.denominator <= numerator) {
            ++quotient;
        }
        out[k] = static_cast<uint8_t>(quotient);
    }
    return out;
}

struct Plan {
    const uint32_t* source;
    ptrdiff_t sourceStride;
    uint32_t* destination;
    ptrdiff_t destStride;
    std::vector<Edge> columns;
    std::vector<Edge> rows;
    Divider divider;
};

// Destination rows [firstRow, endRow). T holds the sums: 32 bits where the
// largest cell allows it, else 64.
template <typename T>
void ScaleBand(const Plan& plan, int firstRow, int endRow) {
    const size_t cells = plan.columns.size() - 1;
    std::vector<Lanes<T>> rowSums(cells);
    std::vector<Lanes<T>> areaSums(cells);
    int64_t summedRow = -1;
    // Unsigned wrap-around in the partial sums cancels: each cell's sum is
    // below the lane's limit.
    const auto sumRow = [&](uint32_t y) {
        if (y == summedRow) return;
        summedRow = y;
        const uint32_t* row = plan.source + static_cast<ptrdiff_t>(y) * plan.sourceStride;
        const Edge* edge = plan.columns.data();
        for (size_t i = 0; i < cells; ++i, ++edge) {
            Lanes<T> sum = {};
            for (uint32_t x = edge[0].whole; x < edge[1].whole; ++x) sum += Unpack<T>(row[x]);
            sum *= ONE;
            if (edge[0].fraction != 0) sum -= Unpack<T>(row[edge[0].whole]) * edge[0].fraction;
            if (edge[1].fraction != 0) sum += Unpack<T>(row[edge[1].whole]) * edge[1].fraction;
            rowSums[i] = sum >> FRACTION_BITS;
        }
    };
    for (int j = firstRow; j < endRow; ++j) {
        const Edge top = plan.rows[static_cast<size_t>(j)];
        const Edge bottom = plan.rows[static_cast<size_t>(j) + 1];
        std::fill(areaSums.begin(), areaSums.end(), Lanes<T>{});
        const uint32_t endY = bottom.whole + (bottom.fraction != 0 ? 1 : 0);
        for (uint32_t y = top.whole; y < endY; ++y) {
            const uint32_t weight =
                (y < bottom.whole ? ONE : bottom.fraction) - (y == top.whole ? top.fraction : 0);
            sumRow(y);
            for (size_t i = 0; i < cells; ++i) areaSums[i] += rowSums[i] * weight;
        }
        uint32_t* out = plan.destination + static_cast<ptrdiff_t>(j) * plan.destStride;
        for (size_t i = 0; i < cells; ++i) out[i] = Pack(Divide(areaSums[i], plan.divider));
    }
}

int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

template <typename T>
void ScaleInBands(const Plan& plan, int destWidth, int destHeight) {
    const int64_t byWork = int64_t{destWidth} * destHeight / PIXELS_PER_BAND;
    const int bands = static_cast<int>(
        std::clamp<int64_t>(byWork, 1, std::min({UsableCores(), destHeight, MAX_BANDS})));
    const auto first = [&](int band) {
        return static_cast<int>(int64_t{destHeight} * band / bands);
    };
    std::vector<std::unique_ptr<JoinableThread>> threads;
    for (int band = 1; band < bands; ++band) {
        std::unique_ptr<JoinableThread> thread =
            JoinableThread::Start([&plan, begin = first(band), end = first(band + 1)] {
                ScaleBand<T>(plan, begin, end);
            });
        // Without a thread the band is done here.
        if (!thread) ScaleBand<T>(plan, first(band), first(band + 1));
        threads.push_back(std::move(thread));
    }
    ScaleBand<T>(plan, 0, first(1));
}

}  // namespace

void AreaAverageScale(const uint32_t* source, int width, int height, ptrdiff_t sourceStride,
                      uint32_t* destination, int destWidth, int destHeight, ptrdiff_t destStride) {
    Plan plan{source,
              sourceStride,
              destination,
              destStride,
              Edges(width, destWidth),
              Edges(height, destHeight),
              {}};
    // Each destination value is the area sum divided by
    // (width / destWidth) × (height / destHeight) × 1024.
    Divider& divider = plan.divider;
    divider.scale = static_cast<uint64_t>(destWidth) * static_cast<uint64_t>(destHeight);
    divider.denominator = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * ONE;
    divider.inverse = static_cast<double>(divider.scale) / static_cast<double>(divider.denominator);
    divider.reciprocal = 1 / static_cast<double>(divider.denominator);

    const uint64_t largestSum = uint64_t{255} * ONE * MaxSpan(plan.columns) * MaxSpan(plan.rows);
    const bool narrow =
        largestSum < (uint64_t{1} << 32) && largestSum * divider.scale < (uint64_t{1} << 52);
    if (narrow) {
        ScaleInBands<uint32_t>(plan, destWidth, destHeight);
    } else {
        ScaleInBands<uint64_t>(plan, destWidth, destHeight);
    }
}

}  // namespace tofra
