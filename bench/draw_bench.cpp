// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a full-screen frame into a real X window, ours against Qt's own
// fastest way, each pair in one run: decode and draw 1:1, the 1:1 draw
// alone, decode and fit onto a smaller screen, and the scaler alone. Run by
// bench/draw-vs-qt, which picks the screen size for each pair.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "platform/qt/qt_application.h"
#include "tests/support/temp_folder.h"
#include "viewer/core/area_scaler.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/canvas.h"

namespace tofra {
namespace {

constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;

QApplication* App() {
    static QApplication* app = StartQtApplication({}, "draw_bench").release();
    return app;
}

// The frame file, made once per run and removed at exit.
class Frame {
  public:
    Frame() {
        if (m_folder.Path().empty()) return;
        m_path = m_folder.Join("clip.avi.0000100.jpg");
        if (!bench::WriteBenchFrame(m_path, FRAME_WIDTH, FRAME_HEIGHT)) m_path.clear();
    }
    const std::string& Path() const { return m_path; }

  private:
    testing::TempFolder m_folder;
    std::string m_path;
};

const std::string& FramePath() {
    static Frame frame;
    return frame.Path();
}

// A frameless window over the whole screen whose paint is the benchmark's.
class Stage : public QWidget {
  public:
    Stage() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    std::function<void(QPainter&)> paint;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (paint) paint(painter);
    }
};

// Whether the application, the frame and a screen of this size are there;
// skips the benchmark with the reason if not.
bool Ready(benchmark::State& state, int screenWidth, int screenHeight) {
    if (App() == nullptr || FramePath().empty()) {
        state.SkipWithError("no X display or no frame");
        return false;
    }
    if (QGuiApplication::primaryScreen()->size() != QSize(screenWidth, screenHeight)) {
        state.SkipWithError("wrong screen size for this benchmark");
        return false;
    }
    return true;
}

bool Show(benchmark::State& state, Stage& stage) {
    stage.show();
    if (QTest::qWaitForWindowExposed(&stage)) return true;
    state.SkipWithError("window not exposed");
    return false;
}

// Runs `paint` once per iteration through a synchronous repaint of the
// stage: the paint and its flush to the X server.
void PaintLoop(benchmark::State& state, int screenWidth, int screenHeight,
               const std::function<void(QPainter&)>& paint) {
    if (!Ready(state, screenWidth, screenHeight)) return;
    Stage stage;
    if (!Show(state, stage)) return;
    stage.paint = paint;
    for (auto _ : state) stage.repaint();
    QApplication::processEvents();
}

// Our full-screen view's paint of a picture, without its status line.
void DrawOurs(QPainter& painter, int width, int height, const uint32_t* pixels) {
    const QSize screen = painter.device() != nullptr
                             ? QSize(painter.device()->width(), painter.device()->height())
                             : QSize();
    Canvas canvas(painter, screen.height(), screen.width(), screen.height(), screen.width());
    canvas.SetPen(1, PEN_NONE, 0);
    canvas.SetBrush(0, -1, 0);
    canvas.DrawPicture(width, height, pixels, {0, 0, screen.width(), screen.height()}, 0, true);
}

// The full-screen view's decoding and paint of the frame.
void DecodeAndDrawOurs(QPainter& painter) {
    int w = 0;
    int h = 0;
    const DisplayPicture picture = LoadDisplayPicture(FramePath(), w, h, 0);
    DrawOurs(painter, w, h, picture.get());
}

// Qt's way: the picture centred on black.
void DrawQt(QPainter& painter, const QImage& image) {
    const QRect screen(0, 0, painter.device()->width(), painter.device()->height());
    QRect place(QPoint(0, 0), image.size());
    place.moveCenter(screen.center());
    if (place != screen) {
        // Only the margins: the picture covers the rest.
        const QRegion margins = QRegion(screen).subtracted(place);
        for (const QRect& part : margins) painter.fillRect(part, Qt::black);
    }
    painter.drawImage(place.topLeft(), image);
}

// 1. Decode and draw 1:1 on a 1920 × 1080 screen.
void DecodeAndDrawOneToOne(benchmark::State& state, bool ours) {
    PaintLoop(state, 1920, 1080, [ours](QPainter& painter) {
        if (ours) {
            DecodeAndDrawOurs(painter);
        } else {
            DrawQt(painter, QImageReader(QString::fromStdString(FramePath())).read());
        }
    });
}
BENCHMARK_CAPTURE(DecodeAndDrawOneToOne, ours, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDrawOneToOne, qt, false)->Unit(benchmark::kMillisecond);

// 2. The 1:1 draw alone, of an already decoded picture. The two sides'
// paints alternate in short blocks in one window, so that both meet the
// same load, window and caches: timed as two separate runs, the same draw
// on both sides came out up to 8 % apart. Each block's first paint is not
// timed (it reads a picture the other block pushed out of the cache); the
// figures are the medians of the blocks' median paints, and the median of
// the two blocks' ratio in each round. The pair of Qt against itself shows
// how far apart two equal sides come out.
constexpr int BLOCK_PAINTS = 8;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void PairedPaints(benchmark::State& state, const std::function<void(QPainter&)>& first,
                  const std::function<void(QPainter&)>& second) {
    Stage stage;
    if (!Show(state, stage)) return;
    std::vector<double> blocks[2];
    std::vector<double> ratios;
    bool firstLeads = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn == 0) == firstLeads ? 0 : 1;
            stage.paint = side == 0 ? first : second;
            stage.repaint();
            std::vector<double> paints;
            for (int i = 0; i < BLOCK_PAINTS; ++i) {
                const auto start = std::chrono::steady_clock::now();
                stage.repaint();
                paints.push_back(std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
            }
            blocks[side].push_back(Median(paints));
        }
        ratios.push_back(blocks[0].back() / blocks[1].back());
        firstLeads = !firstLeads;
    }
    QApplication::processEvents();
    state.counters["first_ms"] = Median(blocks[0]);
    state.counters["second_ms"] = Median(blocks[1]);
    // Of the two blocks of each round: the load drifts less within a round.
    state.counters["ratio"] = Median(ratios);
}

// Two decoded pictures of the frame, in a random order, so that neither
// side keeps the same place in memory from run to run.
template <typename A, typename B>
bool DecodeBoth(A&& decodeA, B&& decodeB) {
    if ((std::random_device{}() & 1) != 0) return decodeA() && decodeB();
    return decodeB() && decodeA();
}

void DrawOneToOne(benchmark::State& state) {
    if (!Ready(state, 1920, 1080)) return;
    int w = 0;
    int h = 0;
    DisplayPicture picture;
    QImage image;
    const bool decoded = DecodeBoth(
        [&] {
            picture = LoadDisplayPicture(FramePath(), w, h, 0);
            return picture != nullptr;
        },
        [&] {
            image = QImageReader(QString::fromStdString(FramePath())).read();
            return image.format() == QImage::Format_RGB32;
        });
    if (!decoded) {
        state.SkipWithError("decoding failed");
        return;
    }
    PairedPaints(
        state, [&](QPainter& painter) { DrawOurs(painter, w, h, picture.get()); },
        [&](QPainter& painter) { DrawQt(painter, image); });
}
BENCHMARK(DrawOneToOne)->Unit(benchmark::kMillisecond);

void DrawOneToOneQtAgainstItself(benchmark::State& state) {
    if (!Ready(state, 1920, 1080)) return;
    QImage images[2];
    const auto read = [&](QImage& image) {
        image = QImageReader(QString::fromStdString(FramePath())).read();
        return image.format() == QImage::Format_RGB32;
    };
    if (!DecodeBoth([&] { return read(images[0]); }, [&] { return read(images[1]); })) {
        state.SkipWithError("decoding failed");
        return;
    }
    PairedPaints(
        state, [&](QPainter& painter) { DrawQt(painter, images[0]); },
        [&](QPainter& painter) { DrawQt(painter, images[1]); });
}
BENCHMARK(DrawOneToOneQtAgainstItself)->Unit(benchmark::kMillisecond);

// 3. Decode and fit onto a 1280 × 1024 screen: ours through the own scaler,
// Qt's through its reader's scaled decoding (smooth scaling).
void DecodeAndFit(benchmark::State& state, bool ours) {
    PaintLoop(state, 1280, 1024, [ours](QPainter& painter) {
        if (ours) {
            DecodeAndDrawOurs(painter);
        } else {
            QImageReader reader(QString::fromStdString(FramePath()));
            reader.setScaledSize(QSize(1280, 720));
            DrawQt(painter, reader.read());
        }
    });
}
BENCHMARK_CAPTURE(DecodeAndFit, ours, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndFit, qt, false)->Unit(benchmark::kMillisecond);

// 4. The scaler alone, 1920 × 1080 to 1280 × 720, each into a new image.
void Scale(benchmark::State& state, bool ours) {
    // Qt scales on its pool of threads, which wants the application.
    if (App() == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    int w = 0;
    int h = 0;
    const DisplayPicture picture = LoadDisplayPicture(FramePath(), w, h, 0);
    if (!picture) {
        state.SkipWithError("decoding failed");
        return;
    }
    const QImage source(reinterpret_cast<const uchar*>(picture.get()), w, h,
                        static_cast<qsizetype>(w) * 4, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage scaled;
        if (ours) {
            scaled = QImage(1280, 720, QImage::Format_RGB32);
            AreaAverageScale(picture.get(), w, h, w, reinterpret_cast<uint32_t*>(scaled.bits()),
                             1280, 720, scaled.bytesPerLine() / 4);
        } else {
            scaled = source.scaled(1280, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK_CAPTURE(Scale, ours, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, qt, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tofra

BENCHMARK_MAIN();
