// SPDX-License-Identifier: GPL-3.0-or-later
// Signatures, keys and the two groupings. The arithmetic is unsigned and
// truncating throughout: equal inputs must group the same way on every run.
#include "viewer/core/similarity.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace tofra {

namespace {

constexpr uint32_t BRIGHTNESS_MASK = 0x3FFF;
constexpr uint32_t ORIENTATION_BIT = 0x4000;  // of the key's high half
constexpr uint32_t HIGH_MARK_BIT = 0x8000;    // taken or unusable, of the high half
constexpr uint32_t BRIGHTNESS_LIMIT = 16384;

// Whether the summed cell distance of `seed` and `other`, shifted by
// `offset`, stays within `budget`. The sum only grows, so testing once per
// grid row stops early with the outcome a per-cell test would give. The sum
// has 32 bits, so no budget up to 65535 (the re-sort dialog does not check
// its range) can make it wrap.
bool WithinBudget(const uint8_t* seed, const uint8_t* other, int offset, uint32_t budget) {
    uint32_t sum = 0;
    for (uint32_t row = 0; row < 32; ++row) {
        const uint8_t* a = seed + size_t{row} * 32;
        const uint8_t* b = other + size_t{row} * 32;
        for (uint32_t c = 0; c < 32; ++c) {
            sum += static_cast<uint32_t>(std::abs(int{a[c]} - (int{b[c]} - offset)));
        }
        if (sum > budget) return false;
    }
    return true;
}

constexpr size_t COARSE_BLOCKS = 16;  // 8 × 8 cells each
constexpr size_t FINE_BLOCKS = 64;    // 4 × 4 cells each

// |A − C + cells × offset| summed over blocks is at most the summed cell
// distance (triangle inequality), so a bound above the budget rejects the
// pair exactly as the full comparison would.
// Block sums and shifts stay below 2^15 apart (at most 64 cells, shifts of
// at most 255 a cell), so 16-bit lanes hold each term.
template <size_t BLOCKS, int CELLS>
bool BlockBoundExceeds(const uint16_t* a, const uint16_t* c, int offset, uint32_t budget) {
    static_assert(CELLS * 255 * 2 < 32768);
    const auto shift = static_cast<int16_t>(CELLS * offset);
    uint32_t sum = 0;
    for (size_t k = 0; k < BLOCKS; ++k) {
        const auto d = static_cast<int16_t>(a[k] - c[k] + shift);
        sum += static_cast<uint16_t>(d < 0 ? -d : d);
    }
    return sum > budget;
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
           WithinBudget(SignatureOf(tables, tables.sortKeys[seed] & 0xFFFF),
                        SignatureOf(tables, tables.sortKeys[other] & 0xFFFF), offset, budget);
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

std::optional<Grouping> GroupAll(SimilarityTables& tables, const ImageTable& entries,
                                 const GroupingOptions& options, SimilarityProgress& progress) {
    std::vector<uint32_t>& keys = tables.sortKeys;
    const size_t n = keys.size();
    std::vector<uint16_t> remaining(n);
    std::iota(remaining.begin(), remaining.end(), uint16_t{0});
    Grouping grouping;
    grouping.order.reserve(n);

    for (size_t t = 0; t < n; ++t) {
        progress.Step();
        if (progress.StopRequested()) return std::nullopt;
        const uint32_t key = keys[t];
        if (key & KEY_TAKEN) {
            if ((key >> 16) != 0xFFFF) keys[t] = key & ~KEY_TAKEN;
            continue;
        }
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
        bool seedPlaced = false;

        for (size_t j = t + 1; j < n; ++j) {
            const uint32_t other = keys[j] >> 16;
            if (other > upper) {
                // Keys are ascending, so only a marked key may hide a reachable one.
                if (!(other & HIGH_MARK_BIT)) break;
                continue;
            }
            if (!window.Contains(tables.spreadTable[j])) continue;
            const int shift =
                (static_cast<int>(other & BRIGHTNESS_MASK) - static_cast<int>(brightness)) / 64;
            const auto index = static_cast<uint16_t>(keys[j] & 0xFFFF);
            // Every test only skips j, so the cheap ones go first; frames of
            // one video look alike and would pass to the long comparison.
            if (BoundExceeds(tables, t, j, shift, budget)) continue;
            if (IsSameVideo(entries, prefix, index)) continue;
            if (!WithinBudget(seedSignature, SignatureOf(tables, index), shift, budget)) continue;
            if (!seedPlaced) {
                grouping.order.push_back(seed);
                remaining[seed] = NO_ENTRY;
                seedPlaced = true;
            }
            grouping.order.push_back(index);
            remaining[index] = NO_ENTRY;
            keys[j] |= KEY_TAKEN;
        }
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
        if (!WithinBudget(shownSignature, SignatureOf(tables, index), offset, budget)) continue;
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
