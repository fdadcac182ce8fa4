// SPDX-License-Identifier: GPL-3.0-or-later
// How much the sampling dialog adds between videos: the same list of short
// videos sampled by the real `sampling`, once driven by the dialog and once
// by a bare driver that answers each done at once with the next video, in
// alternating rounds; prints the medians and the best of each (the least
// disturbed by other load) and the differences per video.
// usage: scripts/with-display -- bench/sampling_dialog_bench BIN_DIR SOURCE_DIR [VIDEOS] [ROUNDS]
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/protocol.h"
#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "tests/support/temp_folder.h"
#include "viewer/ui/video_sampling_dialog.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tofra;

namespace {

constexpr SamplingTimes TIMES{0.0, 0.5, 1.0};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The dialog over the folder, from the click on "開始" to its close.
double ByDialog(const std::string& folder, const std::string& bin, x11::Connection& connection,
                x11::MessageDispatcher& dispatcher) {
    CVideoSamplingDlg dialog({folder, false, bin, TIMES}, connection, dispatcher);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) std::fprintf(stderr, "dialog not shown\n");
    const auto start = Clock::now();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("start")), Qt::LeftButton);
    while (dialog.isVisible()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return Seconds(Clock::now() - start);
}

// A bare driver on a connection of its own: READY → the first video, DONE →
// the next at once, after the last → QUIT, until the sampler's QUIT.
double ByBareDriver(const std::vector<std::string>& videos, const std::string& bin) {
    auto connection = x11::Connection::Open();
    x11::MessageDispatcher dispatcher(*connection);
    x11::EventLoop loop(*connection, dispatcher);
    const x11::WindowId self = x11::CreateHiddenWindow(*connection, "TofraBenchDriver");
    const x11::WindowId path = x11::CreateHiddenWindow(*connection, "TofraBenchPath");
    std::size_t index = 0;
    x11::WindowId sampler = 0;
    dispatcher.SetMessageHandler(self, [&](const x11::Message& message) {
        if (message.number == WM_SAMPLER_READY) {
            sampler = message.wParam;
            x11::SetWindowText(*connection, path, videos[index]);
            x11::PostMessage(*connection, sampler, WM_SAMPLE_VIDEO, path, 0);
        } else if (message.number == WM_SAMPLE_VIDEO_DONE) {
            if (++index == videos.size()) {
                x11::PostMessage(*connection, sampler, WM_SAMPLER_QUIT, 0, 0);
            } else {
                x11::SetWindowText(*connection, path, videos[index]);
                x11::PostMessage(*connection, sampler, WM_SAMPLE_VIDEO, path, 0);
            }
        } else if (message.number == WM_SAMPLER_QUIT) {
            loop.Quit();
        }
    });
    const auto start = Clock::now();
    const CommandLine line = BuildSamplingCommandLine(TIMES.start, TIMES.interval, TIMES.end, self);
    StartProgram(bin, line.program, line.tail);
    loop.Run();
    const double seconds = Seconds(Clock::now() - start);
    x11::DestroyWindow(*connection, self);
    x11::DestroyWindow(*connection, path);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sampling_dialog_bench BIN_DIR SOURCE_DIR [VIDEOS] [ROUNDS]\n");
        return 2;
    }
    const std::string bin = fs::absolute(argv[1]).string() + "/";
    const fs::path source = argv[2];
    const int videoCount = argc > 3 ? std::atoi(argv[3]) : 40;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 7;
    const tofra::testing::TempFolder temporary;
    if (temporary.Path().empty()) return 1;
    const fs::path folder = temporary.Path();
    const std::string one = (folder / "v000.mpg").string();
    const std::string make =
        (source / "scripts" / "make-test-video").string() + " mpeg1 " + one + " 1 160x128";
    if (std::system(make.c_str()) != 0) return 1;
    std::vector<std::string> videos{one};
    for (int i = 1; i < videoCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "v%03d.mpg", i);
        fs::copy_file(one, folder / name);
        videos.push_back((folder / name).string());
    }

    QApplication* app = StartQtApplication(QtOptions{}, "sampling_dialog_bench").release();
    auto connection = x11::QtConnection();
    x11::MessageDispatcher dispatcher(*connection);
    x11::QtMessagePump pump(dispatcher);

    std::vector<double> dialogTimes;
    std::vector<double> bareTimes;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(folder / "jpg");
        bareTimes.push_back(ByBareDriver(videos, bin));
        fs::remove_all(folder / "jpg");
        dialogTimes.push_back(ByDialog(folder.string(), bin, *connection, dispatcher));
    }
    const double bare = Median(bareTimes);
    const double byDialog = Median(dialogTimes);
    const double bareBest = *std::min_element(bareTimes.begin(), bareTimes.end());
    const double dialogBest = *std::min_element(dialogTimes.begin(), dialogTimes.end());
    std::printf("%d videos of 1 s, 3 frames each, %d rounds\n", videoCount, rounds);
    std::printf("median: bare driver %.3f s, dialog %.3f s, dialog - bare per video %+.2f ms\n",
                bare, byDialog, (byDialog - bare) * 1000.0 / videoCount);
    std::printf("best:   bare driver %.3f s, dialog %.3f s, dialog - bare per video %+.2f ms\n",
                bareBest, dialogBest, (dialogBest - bareBest) * 1000.0 / videoCount);
    delete app;
    return 0;
}
