// SPDX-License-Identifier: GPL-3.0-or-later
// The grouping of a large frame collection: 60,000 pictures with synthetic
// signatures, 100 near-identical frames per scene, as a frame folder of many
// videos gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "viewer/core/image_table.h"
#include "viewer/core/similarity.h"

namespace tofra {
namespace {

constexpr int PICTURES = 60000;
constexpr int FRAMES_PER_SCENE = 100;

struct Collection {
    Collection() {
        std::mt19937 random(60000);
        std::vector<uint8_t> scene(SIGNATURE_SIZE);
        std::vector<std::vector<uint8_t>> signatures(PICTURES,
                                                     std::vector<uint8_t>(SIGNATURE_SIZE));
        for (int i = 0; i < PICTURES; ++i) {
            if (i % FRAMES_PER_SCENE == 0) {
                // A scene: a brightness, six soft blobs lighter or darker
                // than it, and a faint texture of its own.
                const int base = static_cast<int>(random() % 140) + 60;
                struct Blob {
                    int x, y, radius, amplitude;
                } blobs[6];
                for (Blob& blob : blobs) {
                    blob = {static_cast<int>(random() % 32), static_cast<int>(random() % 32),
                            static_cast<int>(random() % 10) + 4,
                            static_cast<int>(random() % 201) - 100};
                }
                for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) {
                    const int x = static_cast<int>(b % 32);
                    const int y = static_cast<int>(b / 32);
                    int value = base + static_cast<int>(random() % 17) - 8;
                    for (const Blob& blob : blobs) {
                        const int d2 = (x - blob.x) * (x - blob.x) + (y - blob.y) * (y - blob.y);
                        value += blob.amplitude * blob.radius * blob.radius /
                                 (blob.radius * blob.radius + d2);
                    }
                    scene[b] = static_cast<uint8_t>(std::clamp(value, 0, 255));
                }
            }
            for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) {
                const int value = scene[b] + static_cast<int>(random() % 9) - 4;
                signatures[static_cast<size_t>(i)][b] =
                    static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
            char name[64];
            std::snprintf(name, sizeof name, "clip%03d.avi.%07d.jpg", i / 1000, i % 1000 * 100);
            table.Append("/videos/jpg", name);
        }
        struct Silent : SimilarityProgress {
            void Step() override {}
            bool StopRequested() override { return false; }
        } progress;
        ComputeSignatures(
            tables, PICTURES,
            [&](uint16_t i, uint8_t* out) -> std::optional<uint32_t> {
                std::memcpy(out, signatures[i].data(), SIGNATURE_SIZE);
                return KEY_LANDSCAPE;
            },
            progress);
    }

    ImageTable table;
    SimilarityTables tables;
};

Collection& SharedCollection() {
    static Collection collection;
    return collection;
}

void BM_GroupAll(benchmark::State& state) {
    Collection& c = SharedCollection();
    const GroupingOptions options{static_cast<uint16_t>(state.range(0)), state.range(1) != 0};
    struct Silent : SimilarityProgress {
        void Step() override {}
        bool StopRequested() override { return false; }
    } progress;
    int matches = 0;
    for (auto _ : state) {
        const std::optional<Grouping> grouping = GroupAll(c.tables, c.table, options, progress);
        matches = grouping ? grouping->matchCount : -1;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matched"] = matches;
}
BENCHMARK(BM_GroupAll)
    ->ArgsProduct({{0, 25000, 50000}, {0, 1}})
    ->ArgNames({"P", "noSameVideo"})
    ->Unit(benchmark::kMillisecond);

void BM_GroupAroundCurrent(benchmark::State& state) {
    Collection& c = SharedCollection();
    const GroupingOptions options{25000, false};
    uint16_t shown = 0;
    for (auto _ : state) {
        const AroundResult result = GroupAroundCurrent(c.tables, c.table, options, shown);
        benchmark::DoNotOptimize(result.grouping.matchCount);
        shown = static_cast<uint16_t>((shown + 7919) % PICTURES);
    }
}
BENCHMARK(BM_GroupAroundCurrent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tofra

BENCHMARK_MAIN();
