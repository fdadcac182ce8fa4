// SPDX-License-Identifier: GPL-3.0-or-later
// Signatures, keys and the two groupings. The arithmetic is unsigned and
// truncating throughout: equal inputs must group the same way on every run.
#include "viewer/core/similarity.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tofra {

namespace {

constexpr uint32_t BRIGHTNESS_MASK = 0x3FFF;
constexpr uint32_t ORIENTATION_BIT = 0x4000;  // of the key's high half
constexpr uint32_t HIGH_MARK_BIT = 0x8000;    // taken or unusable, of the high half
constexpr uint32_t BRIGHTNESS_LIMIT = 16384;

// Whether the summed cell distance of `seed` and `other`, shifted by
// `offset` (0–255), stays within `budget`. The sum only grows, so stopping
// once it is over gives the outcome of the full sum; the test comes every
// four grid rows, where it costs little beside the sums. The sum has 32 bits,
// so no budget up to 65535 (the re-sort dialog does not check its range) can
// make it wrap.
bool WithinBudget(const uint8_t* seed, const uint8_t* other, int offset, uint32_t budget) {
#if defined(__SSE2__)
    // |a − (b − h)| is |a − max(b − h, 0)| + max(h − b, 0), both byte sums.
    const __m128i shift = _mm_set1_epi8(static_cast<char>(offset));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (uint32_t block = 0; block < SIGNATURE_SIZE; block += 128) {
        for (uint32_t k = block; k < block + 128; k += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + k));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(a, _mm_subs_epu8(b, shift)));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_subs_epu8(shift, b), zero));
        }
        const auto sum = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums))));
        if (sum > budget) return false;
    }
    return true;
#else
    uint32_t sum = 0;
    for (uint32_t block = 0; block < SIGNATURE_SIZE; block += 128) {
        for (uint32_t k = block; k < block + 128; ++k) {
            sum += static_cast<uint32_t>(std::abs(int{seed[k]} - (int{other[k]} - offset)));
        }
        if (sum > budget) return false;
    }
    return true;
#endif
}

// The same test for a negative offset: |a − (b + h)| is |b − (a − h)|.
bool WithinBudgetEitherWay(const uint8_t* seed, const uint8_t* other, int offset, uint32_t budget) {
    return offset >= 0 ? WithinBudget(seed, other, offset, budget)
                       : WithinBudget(other, seed, -offset, budget);
}

constexpr size_t COARSE_BLOCKS = 16;  // 8 × 8 cells each
constexpr size_t FINE_BLOCKS = 64;    // 4 × 4 cells each

// |A − C + cells × offset| summed over blocks is at most the summed cell
// distance (triangle inequality), so a bound above the budget rejects the
// pair exactly as the full comparison would.
// Block sums and shifts stay below 2^15 apart (at most 64 cells, shifts of
// at most 255 a cell), so 16-bit lanes hold each term.
// Inlined: the call would cost about as much as the test.
template <size_t BLOCKS, int CELLS>
[[gnu::always_inline]] inline bool BlockBoundExceeds(const uint16_t* a, const uint16_t* c,
                                                     int offset, uint32_t budget) {
    static_assert(CELLS * 255 * 2 < 32768);
    static_assert(BLOCKS % 8 == 0);
#if defined(__SSE2__)
    const __m128i shift = _mm_set1_epi16(static_cast<int16_t>(CELLS * offset));
    const __m128i ones = _mm_set1_epi16(1);
    __m128i sums = _mm_setzero_si128();
    for (size_t k = 0; k < BLOCKS; k += 8) {
        const __m128i d =
            _mm_add_epi16(_mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k))),
                          shift);
        const __m128i magnitude = _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(magnitude, ones));
    }
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0x4E));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0xB1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) > budget;
#else
    const auto shift = static_cast<int16_t>(CELLS * offset);
    uint32_t sum = 0;
    for (size_t k = 0; k < BLOCKS; ++k) {
        const auto d = static_cast<int16_t>(a[k] - c[k] + shift);
        sum += static_cast<uint16_t>(d < 0 ? -d : d);
    }
    return sum > budget;
#endif
}

inline bool BoundExceeds(const SimilarityTables& tables, size_t seed, size_t other, int offset,
                         uint32_t budget) {
    return BlockBoundExceeds<COARSE_BLOCKS, 64>(&tables.coarseSums[seed * COARSE_BLOCKS],
                                                &tables.coarseSums[other * COARSE_BLOCKS], offset,
                                                budget) ||
           BlockBoundExceeds<FINE_BLOCKS, 16>(&tables.blockSums[seed * FINE_BLOCKS],
                                              &tables.blockSums[other * FINE_BLOCKS], offset,
                                              budget);
}

void ComputeBlockSums(const uint8_t* signature, uint16_t* coarse, uint16_t* fine) {
    std::fill(coarse, coarse + COARSE_BLOCKS, uint16_t{0});
    std::fill(fine, fine + FINE_BLOCKS, uint16_t{0});
    for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) {
        const uint32_t row = b / 32;
        const uint32_t column = b % 32;
        fine[(row / 4) * 8 + column / 4] += signature[b];
        coarse[(row / 8) * 4 + column / 8] += signature[b];
    }
}

uint32_t ReduceForBrightness(uint32_t budget, uint32_t brightness) {
    const uint32_t e = brightness > 8192 ? brightness - 8192 : 8192 - brightness;
    return budget - ((budget * e) / 8192 * e) / 8192;
}

struct SpreadWindow {
    uint32_t lo;
    uint32_t hi;
    bool Contains(uint32_t spread) const { return lo < spread && spread < hi; }
};

SpreadWindow WindowAround(uint32_t spread, uint32_t parameter) {
    const uint32_t f = parameter / 5 + 4096;
    return {spread > f ? spread - f : 0, spread + f <= 0xFFFF ? spread + f : 0xFFFF};
}

constexpr size_t LANES = 8;

// Of eight key positions: the candidates (key in reach, spread inside the
// window) and the unmarked keys out of reach, one bit per lane.
struct Lanes {
    uint32_t candidates;
    uint32_t beyond;
};

Lanes ScreenLanes(const uint16_t* highs, const uint16_t* spreads, uint16_t upper,
                  SpreadWindow window) {
#if defined(__SSE2__)
    // Unsigned comparisons as signed ones of the values with the top bit flipped.
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highs));
    const __m128i spread =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(spreads)), flip);
    const __m128i reach = _mm_set1_epi16(static_cast<int16_t>(upper));
    const __m128i outOfReach =
        _mm_cmpgt_epi16(_mm_xor_si128(high, flip), _mm_xor_si128(reach, flip));
    // upper < 0x8000: as signed values the marked keys are negative.
    const __m128i beyond = _mm_cmpgt_epi16(high, reach);
    const __m128i inWindow = _mm_and_si128(
        _mm_cmpgt_epi16(spread, _mm_set1_epi16(static_cast<int16_t>(window.lo ^ 0x8000))),
        _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(window.hi ^ 0x8000)), spread));
    const __m128i candidates = _mm_andnot_si128(outOfReach, inWindow);
    const auto bits = [](__m128i mask) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, mask))) & 0xFF;
    };
    return {bits(candidates), bits(beyond)};
#else
    Lanes lanes{0, 0};
    for (uint32_t k = 0; k < LANES; ++k) {
        if (highs[k] > upper) {
            if (!(highs[k] & HIGH_MARK_BIT)) lanes.beyond |= 1u << k;
        } else if (window.Contains(spreads[k])) {
            lanes.candidates |= 1u << k;
        }
    }
    return lanes;
#endif
}

// The first videoPrefixLength bytes of the seed's path, when frames of one
// video must not be compared; empty otherwise.
std::string_view SameVideoPrefix(const ImageTable& entries, const GroupingOptions& options,
                                 uint16_t seed) {
    if (!options.noSameVideo) return {};
    const ImageEntry entry = entries.Entry(seed);
    return entry.path.substr(0, entry.videoPrefixLength);
}

bool IsSameVideo(const ImageTable& entries, std::string_view prefix, uint16_t other) {
    return !prefix.empty() && entries.Entry(other).path.starts_with(prefix);
}

const uint8_t* SignatureOf(const SimilarityTables& tables, uint32_t index) {
    return tables.signatureTable.data() + static_cast<size_t>(index) * SIGNATURE_SIZE;
}

void AppendRemaining(Grouping& grouping, const std::vector<uint16_t>& remaining) {
    grouping.matchCount = static_cast<int>(grouping.order.size());
    for (const uint16_t index : remaining) {
        if (index != NO_ENTRY) grouping.order.push_back(index);
    }
}

}  // namespace

void SimilarityTables::Release() {
    signatureTable = {};
    sortKeys = {};
    spreadTable = {};
    coarseSums = {};
    blockSums = {};
    signaturesValid = false;
}

bool WithinBudgetAt(const SimilarityTables& tables, size_t seed, size_t other, int offset,
                    uint32_t budget) {
    return !BoundExceeds(tables, seed, other, offset, budget) &&
           WithinBudgetEitherWay(SignatureOf(tables, tables.sortKeys[seed] & 0xFFFF),
                                 SignatureOf(tables, tables.sortKeys[other] & 0xFFFF), offset,
                                 budget);
}

uint32_t ComputeSignature(const uint8_t* grey, uint8_t* signature, int width, int height) {
    const bool landscape = width > height;
    const uint32_t shortSide = static_cast<uint32_t>(std::min(width, height));
    const uint32_t offset = static_cast<uint32_t>(std::max(width, height)) - shortSide;
    const uint32_t left = landscape ? offset / 2 : 0;
    const uint32_t top = landscape ? 0 : offset / 2;
    const size_t stride = static_cast<size_t>(width);
    uint32_t bounds[33];
    for (uint32_t k = 0; k <= 32; ++k) bounds[k] = k * shortSide / 32;

    for (uint32_t r = 0; r < 32; ++r) {
        for (uint32_t c = 0; c < 32; ++c) {
            // The cell is square: its height is the width of its column band.
            const uint32_t w = bounds[c + 1] - bounds[c];
            const uint8_t* pixel = grey + (top + bounds[r]) * stride + left + bounds[c];
            uint32_t sum = 0;
            for (uint32_t y = 0; y < w; ++y, pixel += stride) {
                for (uint32_t x = 0; x < w; ++x) sum += pixel[x];
            }
            signature[r * 32 + c] = static_cast<uint8_t>(sum / (w * w));
        }
    }
    return landscape ? KEY_LANDSCAPE : 0;
}

uint32_t SignatureSum(const uint8_t* signature) {
    return std::accumulate(signature, signature + SIGNATURE_SIZE, uint32_t{0});
}

uint16_t SignatureSpread(const uint8_t* signature) {
    const int mean = static_cast<int>(SignatureSum(signature) / SIGNATURE_SIZE);
    uint32_t distance = 0;
    for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) {
        distance += static_cast<uint32_t>(std::abs(int{signature[b]} - mean));
    }
    // 1024 bytes lie less than 131072 in all from their own mean: half fits.
    return static_cast<uint16_t>(distance / 2);
}

uint32_t SortKeyOf(uint32_t orientation, uint32_t signatureSum, uint16_t index) {
    return orientation + (signatureSum / 16) * 65536 + index;
}

void SortKeysInPlace(std::vector<uint32_t>& keys) {
    const size_t n = keys.size();
    if (n <= 1) return;
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (keys[i] > keys[i + 1]) std::swap(keys[i], keys[i + 1]);
    }
    for (size_t width = 2; width < n; width *= 2) {
        for (size_t start = 0; start + width < n; start += 2 * width) {
            const auto first = keys.begin() + static_cast<std::ptrdiff_t>(start);
            const auto middle = first + static_cast<std::ptrdiff_t>(width);
            const auto last =
                keys.begin() + static_cast<std::ptrdiff_t>(std::min(start + 2 * width, n));
            std::inplace_merge(first, middle, last);
        }
    }
}

uint32_t SortBudget(uint32_t parameter, uint32_t spread, uint32_t brightness) {
    uint32_t g = parameter;
    if (spread < 28672) {
        const uint32_t f = 28672 - spread;
        g = parameter - f * ((parameter * f) / 28672) / 28672;
    }
    return ReduceForBrightness(g, brightness);
}

uint32_t AroundBudget(uint32_t parameter, uint32_t spread, uint32_t brightness) {
    uint32_t g = parameter;
    if (spread < 16384) {
        const uint32_t f = 16384 - spread;
        g = parameter - ((f * parameter) / 16384 * f) / 16384;
    }
    return ReduceForBrightness(g, brightness);
}

bool ComputeSignatures(SimilarityTables& tables, size_t count, const SignatureSource& signatureOf,
                       SimilarityProgress& progress) {
    tables.Release();
    tables.signatureTable.assign(count * SIGNATURE_SIZE, 0);
    tables.sortKeys.assign(count, 0);
    tables.spreadTable.assign(count, 0);
    tables.coarseSums.assign(count * COARSE_BLOCKS, 0);
    tables.blockSums.assign(count * FINE_BLOCKS, 0);
    std::vector<uint16_t> spreadByIndex(count, 0);
    for (size_t i = 0; i < count; ++i) {
        progress.Step();
        if (progress.StopRequested()) return false;
        const auto index = static_cast<uint16_t>(i);
        uint8_t* signature = tables.signatureTable.data() + i * SIGNATURE_SIZE;
        const std::optional<uint32_t> orientation = signatureOf(index, signature);
        if (!orientation) {
            tables.sortKeys[i] = KEY_UNUSABLE + index;
            continue;
        }
        tables.sortKeys[i] = SortKeyOf(*orientation, SignatureSum(signature), index);
        spreadByIndex[i] = SignatureSpread(signature);
    }
    SortKeysInPlace(tables.sortKeys);
    progress.Step();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t key = tables.sortKeys[k];
        if (key & KEY_TAKEN) continue;
        tables.spreadTable[k] = spreadByIndex[key & 0xFFFF];
        ComputeBlockSums(SignatureOf(tables, key & 0xFFFF), &tables.coarseSums[k * COARSE_BLOCKS],
                         &tables.blockSums[k * FINE_BLOCKS]);
    }
    return true;
}

namespace {

// What the comparisons of one seed read. While helper threads run them, the
// calling thread changes none of it; it marks and unmarks keys only between
// rounds.
struct Scan {
    const SimilarityTables& tables;
    const ImageTable& entries;
    const GroupingOptions& options;
    const std::vector<uint16_t>& highs;    // key high halves, marks included; padded
    const std::vector<uint16_t>& spreads;  // spreadTable, padded

    // The positions after seed position t, ascending, whose pictures match
    // the seed's when the keys marked now are left out. A key marked later
    // can only drop out of this list, never join it: the marks of a pass
    // only grow ahead of it. Returns the effort: screened lanes and tested
    // candidates, eight to a lane, about the cost of each.
    size_t MatchesOf(size_t t, std::vector<uint32_t>& found) const;
};

size_t Scan::MatchesOf(size_t t, std::vector<uint32_t>& found) const {
    found.clear();
    size_t effort = 0;
    const size_t n = tables.sortKeys.size();
    const uint32_t key = tables.sortKeys[t];
    const auto seed = static_cast<uint16_t>(key & 0xFFFF);
    const uint32_t high = key >> 16;
    const uint32_t brightness = high & BRIGHTNESS_MASK;
    const uint32_t spread = tables.spreadTable[t];
    const SpreadWindow window = WindowAround(spread, options.parameter);
    const std::string_view prefix = SameVideoPrefix(entries, options, seed);
    const uint32_t budget = SortBudget(options.parameter, spread, brightness);
    uint32_t upper = brightness + (budget + 15) / 16;
    if (upper >= BRIGHTNESS_LIMIT) upper = BRIGHTNESS_LIMIT - 1;
    upper |= high & ORIENTATION_BIT;
    const uint8_t* seedSignature = SignatureOf(tables, seed);
    // Plain pointers: the appends to `found` would otherwise make the
    // compiler read the tables' vectors anew for every candidate.
    const uint32_t* keys = tables.sortKeys.data();
    const uint16_t* coarse = tables.coarseSums.data();
    const uint16_t* fine = tables.blockSums.data();
    const uint8_t* signatures = tables.signatureTable.data();
    const uint16_t* seedCoarse = coarse + t * COARSE_BLOCKS;
    const uint16_t* seedFine = fine + t * FINE_BLOCKS;

    for (size_t lane0 = t + 1; lane0 < n; lane0 += LANES) {
        const Lanes lanes =
            ScreenLanes(&highs[lane0], &spreads[lane0], static_cast<uint16_t>(upper), window);
        // Keys are ascending, so only a marked key may hide a reachable one:
        // the first unmarked key out of reach ends the run.
        uint32_t candidates = lanes.candidates;
        if (lanes.beyond != 0) candidates &= (lanes.beyond & (0u - lanes.beyond)) - 1;
        effort += LANES + static_cast<size_t>(std::popcount(candidates)) * LANES;
        for (; candidates != 0; candidates &= candidates - 1) {
            const size_t j = lane0 + static_cast<size_t>(std::countr_zero(candidates));
            // Never negative: keys ascend and the orientation is the seed's.
            const auto shift = static_cast<int>(((highs[j] & BRIGHTNESS_MASK) - brightness) / 64);
            const auto index = static_cast<uint16_t>(keys[j] & 0xFFFF);
            // Every test only skips j, so the cheap ones go first; frames of
            // one video look alike and would pass to the long comparison.
            if (BlockBoundExceeds<COARSE_BLOCKS, 64>(seedCoarse, coarse + j * COARSE_BLOCKS, shift,
                                                     budget) ||
                BlockBoundExceeds<FINE_BLOCKS, 16>(seedFine, fine + j * FINE_BLOCKS, shift,
                                                   budget)) {
                continue;
            }
            if (IsSameVideo(entries, prefix, index)) continue;
            if (!WithinBudget(seedSignature, signatures + size_t{index} * SIGNATURE_SIZE, shift,
                              budget)) {
                continue;
            }
            found.push_back(static_cast<uint32_t>(j));
        }
        if (lanes.beyond != 0) break;
    }
    return effort;
}

// Runs the comparisons of a round of seeds on the calling thread and on
// helpers of its own, which live as long as this object and see the tables
// only inside Run().
class SeedRounds {
  public:
    SeedRounds(const Scan& scan, size_t helpers)
        : m_scan(scan),
          m_found(MAX_ROUND),
          m_compared(MAX_ROUND, 0),
          m_effort(MAX_ROUND, 0),
          m_likelyTaken(MAX_ROUND),
          m_sync(static_cast<std::ptrdiff_t>(helpers + 1)),
          m_minimum(helpers == 0 ? 1 : 2 * (helpers + 1)),
          m_round(m_minimum) {
        for (size_t k = 0; k < helpers; ++k) {
            m_helpers.emplace_back([this] {
                for (;;) {
                    m_sync.arrive_and_wait();
                    if (m_finished) return;
                    Work();
                    m_sync.arrive_and_wait();
                }
            });
        }
    }
    ~SeedRounds() {
        m_finished = true;
        m_sync.arrive_and_wait();
    }
    SeedRounds(const SeedRounds&) = delete;
    SeedRounds& operator=(const SeedRounds&) = delete;

    // The seeds of the next round: they start at `first` and end before the
    // returned position (at most `n`).
    size_t RoundEnd(size_t first, size_t n) const { return std::min(n, first + m_round); }

    // Compares ahead the seeds among positions [first, last) from RoundEnd()
    // that are unmarked and not already found by an earlier seed of the
    // round. The first seed goes alone: the seeds it finds, often the next
    // ones, need no comparing.
    void Run(size_t first, size_t last) {
        m_first = first;
        m_last = last;
        for (size_t slot = 0; slot < last - first; ++slot) {
            m_likelyTaken[slot].store(false, std::memory_order_relaxed);
        }
        CompareAhead(first);
        if (last - first == 1) return;
        m_next.store(first + 1, std::memory_order_relaxed);
        m_sync.arrive_and_wait();
        Work();
        m_sync.arrive_and_wait();
    }

    // The matches of seed t of this round under the marks when it was
    // compared, which is now when the round skipped it.
    const std::vector<uint32_t>& Found(size_t t) {
        const size_t slot = t - m_first;
        if (!m_compared[slot]) m_scan.MatchesOf(t, m_found[slot]);
        return m_found[slot];
    }

    // The work of seed t of this round done ahead, 0 when none: its
    // matches, each a full comparison, plus one for its scan.
    size_t Cost(size_t t) const {
        return m_compared[t - m_first] ? m_found[t - m_first].size() + 1 : 0;
    }

    // After a round, with `wasted` the work done ahead for seeds that an
    // earlier seed of the same round took. Rounds shrink while much is
    // wasted (pictures that group widely) and grow while little is, to keep
    // the helpers busy between two waits. Where the smallest round still
    // wastes, or a round is too light to outweigh its two waits (short
    // scans, most seeds already taken), seeds go one at a time for a stretch
    // of effort that doubles while trying again does not pay.
    void Adapt(size_t wasted) {
        size_t work = 0;
        size_t effort = 0;
        for (size_t t = m_first; t < m_last; ++t) {
            work += Cost(t);
            if (m_compared[t - m_first]) effort += m_effort[t - m_first];
        }
        if (m_round == 1) {
            if (m_minimum > 1 && (m_aloneEffort += effort) >= m_stretch) m_round = m_minimum;
            return;
        }
        const bool heavy = effort >= LEAST_EFFORT;
        if (heavy && wasted * 4 <= work) {
            m_round = std::min(MAX_ROUND, m_round * 2);
            m_stretch = FIRST_STRETCH;
        } else if (heavy && m_round > m_minimum) {
            m_round = std::max(m_minimum, m_round / 2);
        } else {
            m_round = 1;
            m_aloneEffort = 0;
            m_stretch = std::min(LAST_STRETCH, m_stretch * 2);
        }
    }

  private:
    static constexpr size_t MAX_ROUND = 256;
    // Efforts (screened lanes and tested candidates): a round lighter than
    // LEAST_EFFORT (a few hundred microseconds) does not pay its waits; a
    // stretch alone runs from FIRST_STRETCH up to LAST_STRETCH.
    static constexpr size_t LEAST_EFFORT = size_t{1} << 17;
    static constexpr size_t FIRST_STRETCH = size_t{1} << 19;
    static constexpr size_t LAST_STRETCH = size_t{1} << 26;

    void Work() {
        for (size_t t; (t = m_next.fetch_add(1, std::memory_order_relaxed)) < m_last;) {
            CompareAhead(t);
        }
    }

    void CompareAhead(size_t t) {
        const size_t slot = t - m_first;
        // A seed an earlier one found is most likely taken by it: left to the
        // pass, which compares it only if it is not.
        m_compared[slot] = !(m_scan.highs[t] & HIGH_MARK_BIT) &&
                           !m_likelyTaken[slot].load(std::memory_order_relaxed);
        if (!m_compared[slot]) return;
        m_effort[slot] = m_scan.MatchesOf(t, m_found[slot]);
        for (const uint32_t j : m_found[slot]) {
            if (j >= m_last) break;
            m_likelyTaken[j - m_first].store(true, std::memory_order_relaxed);
        }
    }

    const Scan& m_scan;
    // By round slot (position − m_first); each slot is written by the one
    // thread that took its seed, and read after the round.
    std::vector<std::vector<uint32_t>> m_found;
    std::vector<uint8_t> m_compared;
    std::vector<size_t> m_effort;
    std::vector<std::atomic<bool>> m_likelyTaken;
    std::barrier<> m_sync;
    std::atomic<size_t> m_next{0};
    const size_t m_minimum;
    size_t m_round;
    size_t m_aloneEffort = 0;  // of the seeds run alone since the last round
    size_t m_stretch = FIRST_STRETCH;
    size_t m_first = 0;
    size_t m_last = 0;
    bool m_finished = false;
    std::vector<std::jthread> m_helpers;
};

// Helpers for the comparisons: one fewer than the processors this thread
// may run on, at most seven; none for lists too small to be worth it.
size_t HelperCount(size_t pictures) {
    if (pictures < 1024) return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const int processors = CPU_COUNT(&set);
    return static_cast<size_t>(std::clamp(processors - 1, 0, 7));
}

}  // namespace

std::optional<Grouping> GroupAll(SimilarityTables& tables, const ImageTable& entries,
                                 const GroupingOptions& options, SimilarityProgress& progress) {
    std::vector<uint32_t>& keys = tables.sortKeys;
    const size_t n = keys.size();
    // The keys' high halves and the spreads side by side in 16-bit lanes, so
    // that a run of candidates is screened eight at a time; the padding is
    // marked and so never a candidate nor the end of a run.
    std::vector<uint16_t> highs(n + LANES, 0xFFFF);
    std::vector<uint16_t> spreads(n + LANES, 0);
    for (size_t k = 0; k < n; ++k) highs[k] = static_cast<uint16_t>(keys[k] >> 16);
    std::copy(tables.spreadTable.begin(), tables.spreadTable.end(), spreads.begin());
    std::vector<uint16_t> remaining(n);
    std::iota(remaining.begin(), remaining.end(), uint16_t{0});
    Grouping grouping;
    grouping.order.reserve(n);

    // A round compares its seeds ahead, in parallel, against the marks it
    // starts with; the pass then takes each seed's matches in key order and
    // leaves out what an earlier seed took meanwhile, as one seed after the
    // other would. Marks only grow ahead of the pass, so a match found
    // ahead is a match now unless it was taken.
    const Scan scan{tables, entries, options, highs, spreads};
    SeedRounds rounds(scan, HelperCount(n));
    for (size_t first = 0, last = 0; first < n; first = last) {
        last = rounds.RoundEnd(first, n);
        rounds.Run(first, last);
        size_t wasted = 0;
        for (size_t t = first; t < last; ++t) {
            progress.Step();
            if (progress.StopRequested()) return std::nullopt;
            const uint32_t key = keys[t];
            if (key & KEY_TAKEN) {
                if ((key >> 16) != 0xFFFF) {
                    // Compared, so unmarked when the round began: taken by
                    // one of its own seeds.
                    wasted += rounds.Cost(t);
                    keys[t] = key & ~KEY_TAKEN;
                    highs[t] = static_cast<uint16_t>(keys[t] >> 16);
                }
                continue;
            }
            const auto seed = static_cast<uint16_t>(key & 0xFFFF);
            bool seedPlaced = false;
            for (const uint32_t j : rounds.Found(t)) {
                if (keys[j] & KEY_TAKEN) continue;
                if (!seedPlaced) {
                    grouping.order.push_back(seed);
                    remaining[seed] = NO_ENTRY;
                    seedPlaced = true;
                }
                const auto index = static_cast<uint16_t>(keys[j] & 0xFFFF);
                grouping.order.push_back(index);
                remaining[index] = NO_ENTRY;
                keys[j] |= KEY_TAKEN;
                highs[j] |= HIGH_MARK_BIT;
            }
        }
        rounds.Adapt(wasted);
    }
    AppendRemaining(grouping, remaining);
    return grouping;
}

AroundResult GroupAroundCurrent(const SimilarityTables& tables, const ImageTable& entries,
                                const GroupingOptions& options, uint16_t shown) {
    const std::vector<uint32_t>& keys = tables.sortKeys;
    const size_t n = keys.size();
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [shown](uint32_t key) { return (key & 0xFFFF) == shown; });
    if (found == keys.end() || (*found >> 16) == 0xFFFF) return {};
    const auto p = static_cast<size_t>(found - keys.begin());

    std::vector<uint16_t> remaining(n);
    std::iota(remaining.begin(), remaining.end(), uint16_t{0});
    const uint32_t high = *found >> 16;
    const uint32_t brightness = high & BRIGHTNESS_MASK;
    const uint32_t spread = tables.spreadTable[p];
    const SpreadWindow window = WindowAround(spread, options.parameter);
    const std::string_view prefix = SameVideoPrefix(entries, options, shown);
    const uint32_t budget = AroundBudget(options.parameter, spread, brightness);
    const uint32_t reach = (budget + 15) / 16;
    uint32_t upper = brightness + reach;
    if (upper >= BRIGHTNESS_LIMIT) upper = BRIGHTNESS_LIMIT - 1;
    uint32_t lower = brightness > reach ? brightness - reach : 0;
    upper |= high & ORIENTATION_BIT;
    lower |= high & ORIENTATION_BIT;
    const uint8_t* shownSignature = SignatureOf(tables, shown);

    AroundResult result;
    Grouping& grouping = result.grouping;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t other = keys[i] >> 16;
        if (other < lower) continue;
        if (other > upper) {
            if (!(other & HIGH_MARK_BIT)) break;
            continue;
        }
        if (i == p || !window.Contains(tables.spreadTable[i])) continue;
        const int difference =
            static_cast<int>(other & BRIGHTNESS_MASK) - static_cast<int>(brightness);
        const int shift = std::abs(difference) / 64;
        const auto index = static_cast<uint16_t>(keys[i] & 0xFFFF);
        // Candidates before the shown picture are darker, those after brighter.
        const int offset = i < p ? -shift : shift;
        if (BoundExceeds(tables, p, i, offset, budget)) continue;
        if (IsSameVideo(entries, prefix, index)) continue;
        if (!WithinBudgetEitherWay(shownSignature, SignatureOf(tables, index), offset, budget))
            continue;
        if (grouping.order.empty()) {
            grouping.order.push_back(shown);
            remaining[shown] = NO_ENTRY;
        }
        grouping.order.push_back(index);
        remaining[index] = NO_ENTRY;
    }
    if (grouping.order.empty()) {
        result.outcome = AroundResult::NO_MATCH;
        return result;
    }
    AppendRemaining(grouping, remaining);
    result.outcome = AroundResult::GROUPED;
    return result;
}

void MarkUnusable(SimilarityTables& tables, uint16_t index) {
    for (uint32_t& key : tables.sortKeys) {
        if ((key & 0xFFFF) == index) {
            key = KEY_UNUSABLE | index;
            return;
        }
    }
}

}  // namespace tofra
