// SPDX-License-Identifier: GPL-3.0-or-later
// The one-thread grouping, unchanged from the product's earlier form apart
// from owning its tables.
#include "tests/support/grouping_reference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string_view>

namespace tofra::testing {

namespace {

constexpr uint32_t BRIGHTNESS_MASK = 0x3FFF;
constexpr uint32_t ORIENTATION_BIT = 0x4000;
constexpr uint32_t HIGH_MARK_BIT = 0x8000;
constexpr uint32_t BRIGHTNESS_LIMIT = 16384;
constexpr size_t COARSE_BLOCKS = 16;
constexpr size_t FINE_BLOCKS = 64;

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

template <size_t BLOCKS, int CELLS>
bool BlockBoundExceeds(const uint16_t* a, const uint16_t* c, int offset, uint32_t budget) {
    const auto shift = static_cast<int16_t>(CELLS * offset);
    uint32_t sum = 0;
    for (size_t k = 0; k < BLOCKS; ++k) {
        const auto d = static_cast<int16_t>(a[k] - c[k] + shift);
        sum += static_cast<uint16_t>(d < 0 ? -d : d);
    }
    return sum > budget;
}

void ComputeBlockSums(const uint8_t* signature, uint16_t* coarse, uint16_t* fine) {
    for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) {
        const uint32_t row = b / 32;
        const uint32_t column = b % 32;
        fine[(row / 4) * 8 + column / 4] += signature[b];
        coarse[(row / 8) * 4 + column / 8] += signature[b];
    }
}

}  // namespace

ReferenceGrouping::ReferenceGrouping(const SimilarityTables& tables)
    : m_signatures(tables.signatureTable),
      m_keys(tables.sortKeys),
      m_spreads(tables.spreadTable),
      m_coarseSums(m_keys.size() * COARSE_BLOCKS, 0),
      m_blockSums(m_keys.size() * FINE_BLOCKS, 0) {
    for (size_t k = 0; k < m_keys.size(); ++k) {
        if (m_keys[k] & KEY_TAKEN) continue;
        ComputeBlockSums(m_signatures.data() + (m_keys[k] & 0xFFFF) * size_t{SIGNATURE_SIZE},
                         &m_coarseSums[k * COARSE_BLOCKS], &m_blockSums[k * FINE_BLOCKS]);
    }
}

Grouping ReferenceGrouping::GroupAll(const ImageTable& entries, const GroupingOptions& options) {
    std::vector<uint32_t>& keys = m_keys;
    const size_t n = keys.size();
    const auto signatureOf = [this](uint32_t index) {
        return m_signatures.data() + static_cast<size_t>(index) * SIGNATURE_SIZE;
    };
    const auto boundExceeds = [this](size_t seed, size_t other, int offset, uint32_t budget) {
        return BlockBoundExceeds<COARSE_BLOCKS, 64>(&m_coarseSums[seed * COARSE_BLOCKS],
                                                    &m_coarseSums[other * COARSE_BLOCKS], offset,
                                                    budget) ||
               BlockBoundExceeds<FINE_BLOCKS, 16>(&m_blockSums[seed * FINE_BLOCKS],
                                                  &m_blockSums[other * FINE_BLOCKS], offset,
                                                  budget);
    };
    std::vector<uint16_t> remaining(n);
    std::iota(remaining.begin(), remaining.end(), uint16_t{0});
    Grouping grouping;
    grouping.order.reserve(n);

    for (size_t t = 0; t < n; ++t) {
        const uint32_t key = keys[t];
        if (key & KEY_TAKEN) {
            if ((key >> 16) != 0xFFFF) keys[t] = key & ~KEY_TAKEN;
            continue;
        }
        const auto seed = static_cast<uint16_t>(key & 0xFFFF);
        const uint32_t high = key >> 16;
        const uint32_t brightness = high & BRIGHTNESS_MASK;
        const uint32_t spread = m_spreads[t];
        const uint32_t f = options.parameter / 5 + 4096;
        const uint32_t lo = spread > f ? spread - f : 0;
        const uint32_t hi = spread + f <= 0xFFFF ? spread + f : 0xFFFF;
        std::string_view prefix;
        if (options.noSameVideo) {
            const ImageEntry entry = entries.Entry(seed);
            prefix = entry.path.substr(0, entry.videoPrefixLength);
        }
        const uint32_t budget = SortBudget(options.parameter, spread, brightness);
        uint32_t upper = brightness + (budget + 15) / 16;
        if (upper >= BRIGHTNESS_LIMIT) upper = BRIGHTNESS_LIMIT - 1;
        upper |= high & ORIENTATION_BIT;
        const uint8_t* seedSignature = signatureOf(seed);
        bool seedPlaced = false;

        for (size_t j = t + 1; j < n; ++j) {
            const uint32_t other = keys[j] >> 16;
            if (other > upper) {
                if (!(other & HIGH_MARK_BIT)) break;
                continue;
            }
            if (!(lo < m_spreads[j] && m_spreads[j] < hi)) continue;
            const int shift =
                (static_cast<int>(other & BRIGHTNESS_MASK) - static_cast<int>(brightness)) / 64;
            const auto index = static_cast<uint16_t>(keys[j] & 0xFFFF);
            if (boundExceeds(t, j, shift, budget)) continue;
            if (!prefix.empty() && entries.Entry(index).path.starts_with(prefix)) continue;
            if (!WithinBudget(seedSignature, signatureOf(index), shift, budget)) continue;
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
    grouping.matchCount = static_cast<int>(grouping.order.size());
    for (const uint16_t index : remaining) {
        if (index != NO_ENTRY) grouping.order.push_back(index);
    }
    return grouping;
}

GroupingFrames LoadGroupingFrames(const std::filesystem::path& folder) {
    constexpr int WIDTH = 160;
    constexpr int HEIGHT = 90;
    std::vector<std::filesystem::path> videos;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".gray") videos.push_back(entry.path());
    }
    std::sort(videos.begin(), videos.end());
    GroupingFrames frames;
    frames.videos = videos.size();
    std::vector<uint8_t> signatures;
    std::vector<char> frame(size_t{WIDTH} * HEIGHT);
    for (const auto& video : videos) {
        std::ifstream in(video, std::ios::binary);
        for (int position = 0; in.read(frame.data(), static_cast<std::streamsize>(frame.size()));
             position += 100) {
            signatures.resize(signatures.size() + SIGNATURE_SIZE);
            ComputeSignature(reinterpret_cast<const uint8_t*>(frame.data()),
                             signatures.data() + signatures.size() - SIGNATURE_SIZE, WIDTH, HEIGHT);
            char name[64];
            std::snprintf(name, sizeof name, "%s.avi.%07d.jpg", video.stem().c_str(), position);
            frames.entries.Append("/videos/jpg", name);
        }
    }
    struct Silent : SimilarityProgress {
        void Step() override {}
        bool StopRequested() override { return false; }
    } progress;
    ComputeSignatures(
        frames.tables, static_cast<size_t>(frames.entries.Count()),
        [&](uint16_t i, uint8_t* out) -> std::optional<uint32_t> {
            std::copy_n(signatures.data() + size_t{i} * SIGNATURE_SIZE, SIGNATURE_SIZE, out);
            return KEY_LANDSCAPE;
        },
        progress);
    return frames;
}

}  // namespace tofra::testing
