// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the sampling dialog for one video, for timing `sampling` and `bexmo`
// the same way: starts the program with its sampling line, sends the video,
// waits for the end of the video and the program, and prints the seconds
// from the start to WM_SAMPLE_VIDEO_DONE and the progress reports seen.
// usage: sample_through_protocol PROGRAM bexmo|sampling START INTERVAL END VIDEO
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/protocol.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 7 ||
        (std::strcmp(argv[2], "bexmo") != 0 && std::strcmp(argv[2], "sampling") != 0)) {
        std::fputs(
            "usage: sample_through_protocol PROGRAM bexmo|sampling START INTERVAL END VIDEO\n",
            stderr);
        return 2;
    }
    using namespace tofra;
    std::unique_ptr<x11::Connection> connection = x11::Connection::Open();
    if (!connection) {
        std::fputs("sample_through_protocol: no X display\n", stderr);
        return 1;
    }
    x11::MessageDispatcher dispatcher(*connection);
    x11::EventLoop loop(*connection, dispatcher);
    const x11::WindowId dialog = x11::CreateHiddenWindow(*connection, "TofraBenchDialog");
    const x11::WindowId path = x11::CreateHiddenWindow(*connection, "TofraBenchPath");
    x11::SetWindowText(*connection, path, argv[6]);

    const double startSec = std::strtod(argv[3], nullptr);
    const double intervalSec = std::strtod(argv[4], nullptr);
    const double endSec = std::strtod(argv[5], nullptr);
    const CommandLine line =
        std::strcmp(argv[2], "bexmo") == 0
            ? BuildBexmoSamplingCommandLine(startSec, intervalSec, endSec, dialog)
            : BuildSamplingCommandLine(startSec, intervalSec, endSec, dialog);
    const auto started = std::chrono::steady_clock::now();
    std::vector<char*> childArgv{argv[1], const_cast<char*>(line.tail.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, childArgv.data(), environ) != 0) {
        std::perror("sample_through_protocol: posix_spawn");
        return 1;
    }
    int progress = 0;
    x11::WindowId helper = 0;
    std::optional<double> seconds;
    dispatcher.SetMessageHandler(dialog, [&](const x11::Message& message) {
        if (message.number == WM_SAMPLER_READY) {
            helper = message.wParam;
            x11::PostMessage(*connection, helper, WM_SAMPLE_VIDEO, path, 0);
        } else if (message.number == WM_SAMPLE_PROGRESS) {
            ++progress;
        } else if (message.number == WM_SAMPLE_VIDEO_DONE) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            x11::PostMessage(*connection, helper, WM_SAMPLER_QUIT, 0, 0);
        } else if (message.number == WM_SAMPLER_QUIT) {
            loop.Quit();
        }
    });
    loop.RunFor(std::chrono::minutes(30));
    if (!seconds) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fputs("sample_through_protocol: the video was not done\n", stderr);
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("%.3f %d\n", *seconds, progress);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
