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

#include <functional>
#include <string>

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

// Runs `paint` once per iteration through a synchronous repaint of the
// stage: the paint and its flush to the X server.
void PaintLoop(benchmark::State& state, int screenWidth, int screenHeight,
               const std::function<void(QPainter&)>& paint) {
    if (App() == nullptr || FramePath().empty()) {
        state.SkipWithError("no X display or no frame");
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(screenWidth, screenHeight)) {
        state.SkipWithError("wrong screen size for this benchmark");
        return;
    }
    Stage stage;
    stage.show();
    if (!QTest::qWaitForWindowExposed(&stage)) {
        state.SkipWithError("window not exposed");
        return;
    }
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

// 2. The 1:1 draw alone, of an already decoded picture.
void DrawOneToOne(benchmark::State& state, bool ours) {
    int w = 0;
    int h = 0;
    const DisplayPicture picture = LoadDisplayPicture(FramePath(), w, h, 0);
    const QImage image = QImageReader(QString::fromStdString(FramePath())).read();
    if (!picture || image.format() != QImage::Format_RGB32) {
        state.SkipWithError("decoding failed");
        return;
    }
    PaintLoop(state, 1920, 1080, [&](QPainter& painter) {
        if (ours) {
            DrawOurs(painter, w, h, picture.get());
        } else {
            DrawQt(painter, image);
        }
    });
}
BENCHMARK_CAPTURE(DrawOneToOne, ours, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawOneToOne, qt, false)->Unit(benchmark::kMillisecond);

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
    const QImage source(reinterpret_cast<const uchar*>(picture.get()), w, h, w * 4,
                        QImage::Format_RGB32);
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
