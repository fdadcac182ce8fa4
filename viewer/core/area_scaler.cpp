// SPDX-License-Identifier: GPL-3.0-or-later
// Area averaging in two passes: a source row becomes one sum per destination
// column (its pixels weighted by how much of each the column covers, in
// 1/1024), and a destination row is the same weighted sum of those row sums
// divided by the cell's area. A pixel's four bytes are added as the four
// lanes of one vector; bands of destination rows run on threads of their own.
#include "viewer/core/area_scaler.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "common/joinable_thread.h"

// Wide vectors pass between functions of this file only, all built alike.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tofra {
namespace {

constexpr int FRACTION_BITS = 10;
constexpr uint32_t ONE = uint32_t{1} << FRACTION_BITS;
constexpr uint32_t FILLER = 0xFF000000;

// Below this many destination pixels a band is not worth a thread's start.
constexpr int64_t PIXELS_PER_BAND = int64_t{1} << 16;
constexpr int MAX_WORKERS = 16;
constexpr int BANDS_PER_WORKER = 4;

// The thread sanitizer instruments the resolver that picks a processor's
// build, which runs before the sanitizer is set up: one build there.
#if defined(__SANITIZE_THREAD__)
#define NO_LOAD_TIME_CHOICE
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NO_LOAD_TIME_CHOICE
#endif
#endif

// The band's inner helpers go whole into each processor's build of it.
#define INLINE [[gnu::always_inline]] inline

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

typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// Where a lane's lowest byte lies in it.
constexpr int LOW = std::endian::native == std::endian::little ? 0 : 3;
constexpr int ZERO = 16;  // the second operand's first byte, in shuffles

template <typename T>
INLINE Lanes<T> Unpack(uint32_t word) {
    Bytes bytes;
    std::memcpy(&bytes, &word, sizeof word);
    return __builtin_convertvector(bytes, Lanes<T>);
}

// The same in whole-register shuffles, which the compiler keeps in vector
// registers (a four-byte vector it takes apart byte by byte).
template <>
INLINE Lanes<uint32_t> Unpack<uint32_t>(uint32_t word) {
    constexpr int A = LOW == 0 ? 0 : ZERO;
    constexpr int D = LOW == 0 ? ZERO : 0;
    const Lanes<uint32_t> held = {word, 0, 0, 0};
    const Bytes16 bytes = reinterpret_cast<Bytes16>(held);
    const Bytes16 zero = {};
    // Byte k of the word into the low byte of lane k.
    return reinterpret_cast<Lanes<uint32_t>>(
        __builtin_shufflevector(bytes, zero, 0 + A, ZERO, ZERO, 0 + D, 1 + A, ZERO, ZERO, 1 + D,
                                2 + A, ZERO, ZERO, 2 + D, 3 + A, ZERO, ZERO, 3 + D));
}

// The low byte of each lane as the bytes of a word; the filler byte comes
// out of the average too, and is put right here.
INLINE uint32_t Pack(Ints lanes) {
    const Bytes16 bytes = reinterpret_cast<Bytes16>(lanes);
    const Bytes16 packed = __builtin_shufflevector(bytes, bytes, LOW, LOW + 4, LOW + 8, LOW + 12, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return reinterpret_cast<Lanes<uint32_t>>(packed)[0] | FILLER;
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

// A cell's source pixels (or rows): `taps` of them from `first`, weighted in
// 1/1024 by how much of each the cell covers. Cells near the end start
// earlier, with zero weights in front, so that every cell reads `taps`
// pixels inside the picture.
struct Taps {
    size_t taps;
    std::vector<uint32_t> first;
    std::vector<uint32_t> weights;  // taps per cell
};

// The weights are the differences of the interpolated prefix sums at the
// cell's two edges: 1024 − fraction for the first pixel, 1024 for the inner
// ones, the far edge's fraction for the last.
Taps TapsOf(const std::vector<Edge>& edges, int length) {
    Taps taps;
    const size_t cells = edges.size() - 1;
    taps.taps = 1;
    for (size_t i = 0; i < cells; ++i) {
        const Edge& near = edges[i];
        const Edge& far = edges[i + 1];
        const size_t touched = far.whole - near.whole + (far.fraction != 0 ? 1 : 0);
        taps.taps = std::max(taps.taps, touched);
    }
    taps.taps = std::min(taps.taps, static_cast<size_t>(length));
    taps.first.resize(cells);
    taps.weights.assign(cells * taps.taps, 0);
    for (size_t i = 0; i < cells; ++i) {
        const Edge& near = edges[i];
        const Edge& far = edges[i + 1];
        const uint32_t first =
            std::min<uint32_t>(near.whole, static_cast<uint32_t>(length - taps.taps));
        taps.first[i] = first;
        uint32_t* weights = &taps.weights[i * taps.taps];
        for (uint32_t x = near.whole; x < far.whole; ++x) weights[x - first] += ONE;
        if (far.fraction != 0) weights[far.whole - first] += far.fraction;
        if (near.fraction != 0) weights[near.whole - first] -= near.fraction;
    }
    return taps;
}

// The area sum × scale / denominator, truncated. For sums below 2^31,
// quotients below 2^12 and a denominator up to 2^36 (pictures up to 2^26
// pixels) the quotient's fraction is either 0 or at least 2^−36, while the
// double product and the lift are off by less than 2^−39: lifting it by
// 2^−38 truncates to the exact quotient.
constexpr double LIFT = 1.0 / (uint64_t{1} << 38);
constexpr double QUOTIENT_LIMIT = 4096;

INLINE Ints Divide(Lanes<uint32_t> sums, double inverse) {
    const Ints narrow = reinterpret_cast<Ints>(sums);
    const Doubles quotient = __builtin_convertvector(narrow, Doubles) * inverse + LIFT;
    return __builtin_convertvector(quotient, Ints);
}

Ints Divide(Lanes<uint64_t> sums, double inverse, uint64_t scale, uint64_t denominator) {
    Ints out;
    for (int k = 0; k < 4; ++k) {
        // A floating estimate corrected to the exact quotient.
        const uint64_t numerator = sums[k] * scale;
        auto quotient = static_cast<uint64_t>(static_cast<double>(sums[k]) * inverse);
        if (quotient * denominator > numerator) {
            --quotient;
        } else if ((quotient + 1) * denominator <= numerator) {
            ++quotient;
        }
        out[k] = static_cast<int32_t>(quotient & 0xFF);
    }
    return out;
}

struct Plan {
    const uint32_t* source;
    ptrdiff_t sourceStride;
    uint32_t* destination;
    ptrdiff_t destStride;
    Taps columns;
    Taps rows;
    uint64_t scale;        // destWidth × destHeight
    uint64_t denominator;  // width × height × 1024
    double inverse;        // scale / denominator
};

// Destination rows [firstRow, endRow). T holds the sums: 32 bits where the
// largest cell allows it, else 64. TAPS and ROW_TAPS > 0 fix the pixels and
// rows of a cell at compile time, so that the compiler unrolls them.
template <typename T, size_t TAPS, size_t ROW_TAPS>
INLINE void ScaleBand(const Plan& plan, int firstRow, int endRow) {
    const size_t cells = plan.columns.first.size();
    const size_t taps = TAPS > 0 ? TAPS : plan.columns.taps;
    const size_t rowTaps = ROW_TAPS > 0 ? ROW_TAPS : plan.rows.taps;
    // The column sums of the source rows a destination row needs: source row
    // y in slot y % rowTaps, each summed once for the band.
    std::vector<Lanes<T>> ring(cells * rowTaps);
    std::vector<int64_t> held(rowTaps, -1);
    const auto sumsOf = [&](uint32_t y) {
        const size_t slot = y % rowTaps;
        Lanes<T>* sums = &ring[slot * cells];
        if (held[slot] == y) return static_cast<const Lanes<T>*>(sums);
        held[slot] = y;
        const uint32_t* row = plan.source + static_cast<ptrdiff_t>(y) * plan.sourceStride;
        const uint32_t* weight = plan.columns.weights.data();
        for (size_t i = 0; i < cells; ++i, weight += taps) {
            const uint32_t* pixel = row + plan.columns.first[i];
            Lanes<T> sum = Unpack<T>(pixel[0]) * weight[0];
            for (size_t t = 1; t < taps; ++t) sum += Unpack<T>(pixel[t]) * weight[t];
            sums[i] = sum >> FRACTION_BITS;
        }
        return static_cast<const Lanes<T>*>(sums);
    };
    std::vector<const Lanes<T>*> rows(rowTaps);
    for (int j = firstRow; j < endRow; ++j) {
        const uint32_t first = plan.rows.first[static_cast<size_t>(j)];
        const uint32_t* weight = &plan.rows.weights[static_cast<size_t>(j) * rowTaps];
        for (size_t t = 0; t < rowTaps; ++t) rows[t] = sumsOf(first + static_cast<uint32_t>(t));
        uint32_t* out = plan.destination + static_cast<ptrdiff_t>(j) * plan.destStride;
        for (size_t i = 0; i < cells; ++i) {
            Lanes<T> area = rows[0][i] * weight[0];
            for (size_t t = 1; t < rowTaps; ++t) area += rows[t][i] * weight[t];
            if constexpr (sizeof(T) == 4) {
                out[i] = Pack(Divide(area, plan.inverse));
            } else {
                out[i] = Pack(Divide(area, plan.inverse, plan.scale, plan.denominator));
            }
        }
    }
}

template <size_t TAPS>
INLINE void ScaleNarrowBandOf(const Plan& plan, int firstRow, int endRow) {
    switch (plan.rows.taps) {
        case 2:
            ScaleBand<uint32_t, TAPS, 2>(plan, firstRow, endRow);
            return;
        case 3:
            ScaleBand<uint32_t, TAPS, 3>(plan, firstRow, endRow);
            return;
        case 4:
            ScaleBand<uint32_t, TAPS, 4>(plan, firstRow, endRow);
            return;
        default:
            ScaleBand<uint32_t, TAPS, 0>(plan, firstRow, endRow);
    }
}

// The usual reductions of a screen's picture touch two to four pixels and
// rows a cell. Built a second time for processors with AVX2 (byte shuffles,
// 32-bit multiplies and four doubles at once), chosen when the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(NO_LOAD_TIME_CHOICE)
__attribute__((target_clones("avx2", "default")))
#endif
void ScaleNarrowBand(const Plan& plan, int firstRow, int endRow) {
    switch (plan.columns.taps) {
        case 2:
            ScaleNarrowBandOf<2>(plan, firstRow, endRow);
            return;
        case 3:
            ScaleNarrowBandOf<3>(plan, firstRow, endRow);
            return;
        case 4:
            ScaleNarrowBandOf<4>(plan, firstRow, endRow);
            return;
        default:
            ScaleNarrowBandOf<0>(plan, firstRow, endRow);
    }
}

void ScaleWideBand(const Plan& plan, int firstRow, int endRow) {
    ScaleBand<uint64_t, 0, 0>(plan, firstRow, endRow);
}

using BandScaler = void (*)(const Plan&, int, int);

int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

void ScaleInBands(BandScaler scaleBand, const Plan& plan, int destWidth, int destHeight) {
    const int64_t byWork = int64_t{destWidth} * destHeight / PIXELS_PER_BAND;
    const int workers = static_cast<int>(
        std::clamp<int64_t>(byWork, 1, std::min({UsableCores(), destHeight, MAX_WORKERS})));
    // More bands than workers, taken in turn: a worker the system holds up
    // leaves its share to the others.
    const int bands = std::min(destHeight, workers * BANDS_PER_WORKER);
    std::atomic<int> nextBand{0};
    const auto work = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            scaleBand(plan, static_cast<int>(int64_t{destHeight} * band / bands),
                      static_cast<int>(int64_t{destHeight} * (band + 1) / bands));
        }
    };
    // A worker that cannot be started leaves its bands to the others.
    std::vector<std::unique_ptr<JoinableThread>> threads;
    for (int k = 1; k < workers; ++k) threads.push_back(JoinableThread::Start(work));
    work();
}

}  // namespace

void AreaAverageScale(const uint32_t* source, int width, int height, ptrdiff_t sourceStride,
                      uint32_t* destination, int destWidth, int destHeight, ptrdiff_t destStride) {
    Plan plan{source,
              sourceStride,
              destination,
              destStride,
              TapsOf(Edges(width, destWidth), width),
              TapsOf(Edges(height, destHeight), height),
              0,
              0,
              0};
    // Each destination value is the area sum divided by
    // (width / destWidth) × (height / destHeight) × 1024.
    plan.scale = static_cast<uint64_t>(destWidth) * static_cast<uint64_t>(destHeight);
    plan.denominator = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * ONE;
    plan.inverse = static_cast<double>(plan.scale) / static_cast<double>(plan.denominator);

    // A cell's sum is at most 255 × its weights, which are at most 1024 for
    // each pixel it touches. Only strong enlargements pass the quotient limit.
    const uint64_t largestSum = uint64_t{255} * ONE * plan.columns.taps * plan.rows.taps;
    if (largestSum < (uint64_t{1} << 31) &&
        static_cast<double>(largestSum) * plan.inverse < QUOTIENT_LIMIT) {
        ScaleInBands(ScaleNarrowBand, plan, destWidth, destHeight);
    } else {
        ScaleInBands(ScaleWideBand, plan, destWidth, destHeight);
    }
}

}  // namespace tofra
