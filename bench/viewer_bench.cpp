// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's hot paths: decoding frames at every scale, decoding and
// fitting a full-screen frame (with the two ways of scaling it compared at an
// equal covered rectangle), and scanning a folder of 100,000 frame files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/bench_frames.h"
#include "tests/support/temp_folder.h"
#include "viewer/core/image_list.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/canvas.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

// Files made once per run in a temporary folder, removed at exit.
class Workspace {
  public:
    Workspace() : m_root(m_temporary.Path()) {}
    const std::string& Frame(int width, int height) {
        const int key = width * 100000 + height;
        auto found = m_frames.find(key);
        if (found != m_frames.end()) return found->second;
        const std::string path = m_root + "/clip.avi." + std::to_string(key) + ".jpg";
        bench::WriteBenchFrame(path, width, height);
        return m_frames.emplace(key, path).first->second;
    }
    const std::string& Folder(int files) {
        if (m_folder.empty()) {
            m_folder = m_root + "/frames";
            fs::create_directory(m_folder);
            for (int i = 0; i < files; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "clip%d.avi.%07d.jpg", i % 7,
                              (i * 7919) % 9999999);
                std::ofstream(m_folder + "/" + name).put('x');
            }
        }
        return m_folder;
    }

  private:
    testing::TempFolder m_temporary;
    std::string m_root;
    std::map<int, std::string> m_frames;
    std::string m_folder;
};

Workspace& Files() {
    static Workspace workspace;
    return workspace;
}

void Decode(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    const std::string& path = Files().Frame(width, height);
    for (auto _ : state) {
        int w = 0;
        int h = 0;
        DisplayPicture picture = LoadDisplayPicture(path, w, h, mode);
        benchmark::DoNotOptimize(picture.get());
        if (!picture) state.SkipWithError("decode failed");
    }
}

void DecodeGrey(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int denominator = static_cast<int>(state.range(2));
    const std::string& path = Files().Frame(width, height);
    for (auto _ : state) {
        int w = 0;
        int h = 0;
        GreyPicture picture = LoadGreyPicture(path, w, h, denominator);
        benchmark::DoNotOptimize(picture.get());
        if (!picture) state.SkipWithError("decode failed");
    }
}

void FrameArguments(benchmark::internal::Benchmark* b, bool colourModes) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        if (colourModes) {
            for (const int mode : {0, 2, 4, 8, 1, 3, 5, 9}) b->Args({w, h, mode});
        } else {
            for (const int denominator : {1, 2, 4, 8}) b->Args({w, h, denominator});
        }
    }
}

BENCHMARK(Decode)->ArgNames({"w", "h", "mode"})->Apply([](auto* b) {
                                                   FrameArguments(b, true);
                                               }) -> Unit(benchmark::kMillisecond);
BENCHMARK(DecodeGrey)
    ->ArgNames({"w", "h", "denominator"})
    ->Apply([](auto* b) { FrameArguments(b, false); }) -> Unit(benchmark::kMillisecond);

// A full-screen step of fast-forward: decode a 1920 × 1080 frame at full
// size and fit it into a 1280 × 1024 screen through the toolkit.
void DecodeAndFitFullScreen(benchmark::State& state) {
    const std::string& path = Files().Frame(1920, 1080);
    QImage screen(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
        int w = 0;
        int h = 0;
        const DisplayPicture picture = LoadDisplayPicture(path, w, h, 0);
        QPainter painter(&screen);
        Canvas canvas(painter, 1024, 1280, 1024, 1280);
        canvas.SetPen(1, PEN_NONE, 0);
        canvas.SetBrush(0, -1, 0);
        canvas.DrawPicture(w, h, picture.get(), {0, 0, 1280, 1024}, 0, true);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(DecodeAndFitFullScreen)->Unit(benchmark::kMillisecond);

// The fit alone, covering 1280 × 720 of the screen each way: the toolkit
// (its own scaler), Qt's smooth scaling as the toolkit would use it (area
// averaging), and, for reference, Qt's
// bilinear drawImage (which aliases on strong reductions).
struct Fitted {
    DisplayPicture picture;
    int width = 0;
    int height = 0;
};
const Fitted& FullHdPicture() {
    static Fitted fitted = [] {
        Fitted f;
        f.picture = LoadDisplayPicture(Files().Frame(1920, 1080), f.width, f.height, 0);
        return f;
    }();
    return fitted;
}

void FitOwnScaler(benchmark::State& state) {
    const Fitted& f = FullHdPicture();
    QImage screen(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        Canvas canvas(painter, 1024, 1280, 1024, 1280);
        canvas.SetPen(1, PEN_NONE, 0);
        canvas.SetBrush(0, -1, 0);
        canvas.DrawPicture(f.width, f.height, f.picture.get(), {0, 0, 1280, 1024}, 0, true);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(FitOwnScaler)->Unit(benchmark::kMillisecond);

void FitDeviceSmooth(benchmark::State& state, bool decode) {
    const Fitted& f = FullHdPicture();
    QImage screen(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
        DisplayPicture decoded;
        const uint32_t* pixels = f.picture.get();
        if (decode) {
            int w = 0;
            int h = 0;
            decoded = LoadDisplayPicture(Files().Frame(1920, 1080), w, h, 0);
            pixels = decoded.get();
        }
        const QImage picture(reinterpret_cast<const uchar*>(pixels), f.width, f.height, f.width * 4,
                             QImage::Format_RGB32);
        const QImage scaled =
            picture.scaled(1280, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&screen);
        painter.fillRect(screen.rect(), Qt::black);
        painter.drawImage(QPoint(0, 152), scaled);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK_CAPTURE(FitDeviceSmooth, fit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitDeviceSmooth, decodeAndFit, true)->Unit(benchmark::kMillisecond);

void FitPainterBilinear(benchmark::State& state) {
    const Fitted& f = FullHdPicture();
    QImage screen(1280, 1024, QImage::Format_RGB32);
    const QImage source(reinterpret_cast<const uchar*>(f.picture.get()), f.width, f.height,
                        f.width * 4, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.fillRect(screen.rect(), Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 152, 1280, 720), source);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(FitPainterBilinear)->Unit(benchmark::kMillisecond);

void ScanFolderOf100000(benchmark::State& state) {
    const std::string& folder = Files().Folder(100000);
    ImageList list;
    for (auto _ : state) {
        list.ScanFolder(folder);
        if (list.Count() != 100000) state.SkipWithError("wrong count");
    }
}
BENCHMARK(ScanFolderOf100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tofra

BENCHMARK_MAIN();
