// SPDX-License-Identifier: GPL-3.0-or-later
// Times the grouping of all pictures against its earlier one-thread form on
// the frames of generated videos (scripts/make-grouping-frames), checks that
// both give the same order and match count, and prints the ratio to the
// one-second goal. Run by bench/grouping-vs-reference.
// usage: grouping_vs_reference FRAME_DIR [RUNS]
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/support/grouping_reference.h"
#include "viewer/core/similarity.h"

namespace {

struct Silent : tofra::SimilarityProgress {
    void Step() override {}
    bool StopRequested() override { return false; }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Timing {
    double wall;
    double processor;  // all threads
};

template <typename Run>
Timing Timed(Run run) {
    const double processorStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ProcessSeconds() - processorStart};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: grouping_vs_reference FRAME_DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    tofra::testing::GroupingFrames frames = tofra::testing::LoadGroupingFrames(argv[1]);
    const auto n = static_cast<size_t>(frames.entries.Count());
    if (n == 0 || n >= 65534) {
        std::fprintf(stderr, "%zu frames in %s: need 1 to 65533\n", n, argv[1]);
        return 2;
    }
    tofra::testing::ReferenceGrouping reference(frames.tables);
    const std::vector<uint32_t> keysBefore = frames.tables.sortKeys;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);

    std::printf("%zu frames of %zu videos on %d cores, median of %d runs, load %.2f\n", n,
                frames.videos, CPU_COUNT(&cores), runs, LoadAverage());
    std::printf("%-27s %7s %16s %16s %10s %8s\n", "case", "matched", "before s (cpu)",
                "now s (cpu)", "now/before", "now/1 s");
    bool allEqual = true;
    Silent progress;
    for (const bool noSameVideo : {true, false}) {
        for (const uint16_t parameter : {uint16_t{50000}, uint16_t{25000}}) {
            const tofra::GroupingOptions options{parameter, noSameVideo};
            std::vector<double> before, beforeProcessor, after, afterProcessor;
            tofra::Grouping expected;
            std::optional<tofra::Grouping> got;
            // Alternating, so that a change of load hits both sides alike.
            for (int run = 0; run < runs; ++run) {
                const Timing then =
                    Timed([&] { expected = reference.GroupAll(frames.entries, options); });
                const Timing now = Timed([&] {
                    got = tofra::GroupAll(frames.tables, frames.entries, options, progress);
                });
                before.push_back(then.wall);
                beforeProcessor.push_back(then.processor);
                after.push_back(now.wall);
                afterProcessor.push_back(now.processor);
            }
            const bool equal = got && got->order == expected.order &&
                               got->matchCount == expected.matchCount &&
                               frames.tables.sortKeys == keysBefore;
            allEqual = allEqual && equal;
            char name[40];
            std::snprintf(name, sizeof name, "P=%u same-video %s", parameter,
                          noSameVideo ? "apart" : "compared");
            std::printf("%-27s %7d %7.3f (%6.3f) %7.3f (%6.3f) %10.2f %8.2f  %s\n", name,
                        expected.matchCount, Median(before), Median(beforeProcessor), Median(after),
                        Median(afterProcessor), Median(after) / Median(before), Median(after) / 1.0,
                        equal ? "same result" : "DIFFERENT RESULT");
        }
    }
    std::printf("load afterwards %.2f\n", LoadAverage());
    return allEqual ? 0 : 1;
}
