// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program from its start to the moment its picture is on the X
// server's screen, the same way for any program: the screen is read over and
// over, and "painted" is the first reading in which at least MIN_PIXELS
// pixels have the picture's one colour. Needs an X display.
//   first_picture_time R G B -- PROGRAM [ARGUMENTS...]
// prints the seconds (or "timeout") and ends the program with SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

extern char** environ;

namespace {

constexpr int MIN_PIXELS = 2000;
// A solid colour survives JPEG within a few steps.
constexpr int TOLERANCE = 12;
constexpr auto TIMEOUT = std::chrono::seconds(20);

bool Near(int a, int b) { return a - b <= TOLERANCE && b - a <= TOLERANCE; }

int CountColour(const QImage& shot, int red, int green, int blue) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (Near(qRed(row[x]), red) && Near(qGreen(row[x]), green) &&
                Near(qBlue(row[x]), blue)) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::string_view(argv[4]) != "--") {
        std::fputs("usage: first_picture_time R G B -- PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const int red = std::atoi(argv[1]);
    const int green = std::atoi(argv[2]);
    const int blue = std::atoi(argv[3]);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;
    // The screen must not show the colour before the program runs.
    if (CountColour(screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32), red,
                    green, blue) >= MIN_PIXELS) {
        std::fputs("first_picture_time: the screen shows the colour already\n", stderr);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[5], nullptr, nullptr, argv + 5, environ) != 0) {
        std::perror("first_picture_time: spawn");
        return 1;
    }
    bool painted = false;
    auto when = start;
    while (!painted && std::chrono::steady_clock::now() - start < TIMEOUT) {
        const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        when = std::chrono::steady_clock::now();
        painted = CountColour(shot, red, green, blue) >= MIN_PIXELS;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) {
        std::puts("timeout");
        return 1;
    }
    std::printf("%.4f\n", std::chrono::duration<double>(when - start).count());
    return 0;
}
