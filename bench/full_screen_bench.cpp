// SPDX-License-Identifier: GPL-3.0-or-later
// Fast-forward in the full-screen view at 50 ms over 1920 x 1080 frames:
// how many pictures a second are decoded and shown. Needs an X display
// (run it through scripts/with-display --wm --size 1920x1080).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_application.h"
#include "tests/support/temp_folder.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/ui/full_screen_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int FRAMES = 60;

QApplication* App() {
    static QApplication* app = tofra::StartQtApplication({}, "full_screen_bench").release();
    return app;
}

// Frames of one video with moving content, as a sampler writes them, in a
// folder inside `temporary`.
fs::path MakeFrames(const tofra::testing::TempFolder& temporary) {
    const fs::path folder = fs::path(temporary.Path()) / "jpg";
    fs::create_directory(folder);
    QImage image(1920, 1080, QImage::Format_RGB888);
    for (int i = 0; i < FRAMES; ++i) {
        for (int y = 0; y < image.height(); ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                row[x * 3] = static_cast<uchar>(x + i * 7);
                row[x * 3 + 1] = static_cast<uchar>(y + i * 3);
                row[x * 3 + 2] = static_cast<uchar>((x ^ y) + i);
            }
        }
        char name[64];
        std::snprintf(name, sizeof name, "clip.avi.%07d.jpg", i * 10);
        image.save(QString::fromStdString((folder / name).string()), "JPEG", 90);
    }
    return folder;
}

void BM_FullScreenFastForward(benchmark::State& state) {
    if (App() == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const tofra::testing::TempFolder temporary;
    const fs::path folder = MakeFrames(temporary);
    tofra::ViewerContext context;
    context.viewerSettings.fullScreenIntervalMs = 1000;
    context.viewerSettings.fastStepIntervalMs = 50;
    context.viewerFlags = tofra::FLAG_ROTATE_FULLSCREEN;
    tofra::WorkerHandOver lists;
    tofra::ImageList& list = lists.List();
    list.ScanFolder(folder.string());
    double perSecond = 0;
    for (auto _ : state) {
        list.currentIndex = 0;
        tofra::FullScreenView view(lists, context, nullptr);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            state.SkipWithError("full-screen view not exposed");
            break;
        }
        const int before = view.PaintCount();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&view, Qt::Key_PageDown);
        // Up to the last frame shown; the tick after it only stops the timer.
        if (!QTest::qWaitFor([&] { return list.currentIndex == FRAMES - 1; }, 60000)) {
            state.SkipWithError("fast-forward did not reach the last frame");
            break;
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        perSecond = (view.PaintCount() - before) / seconds;
        state.SetIterationTime(seconds);
        if (!QTest::qWaitFor([&] { return !view.TimerRunning(); })) break;
    }
    state.counters["pictures_per_second"] = perSecond;
    state.counters["target"] = 20;
}
BENCHMARK(BM_FullScreenFastForward)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
