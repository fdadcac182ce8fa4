// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for bexmo's sampling side, for the sampling dialog's tests until
// bexmo itself is there: started with bexmo's sampling line, it announces
// itself, walks each video's positions from start to end (one every 20 ms,
// posting the progress), ends itself on the stop mark, and quits when told.
// Each video it is given is appended as a line to the file $TOFRA_PEER_LOG.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "common/protocol.h"
#include "platform/process/process.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"

using namespace tofra;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    const std::optional<std::string> tail = CommandLineTail(argc, argv);
    if (!tail) {
        return 2;
    }
    const BexmoCommand command = ParseBexmoCommandLine(*tail);
    if (command.mode != BexmoMode::SAMPLING) {
        return 2;
    }
    std::unique_ptr<x11::Connection> connection = x11::Connection::Open();
    if (!connection) {
        std::fprintf(stderr, "bexmo_sampling_peer: no X display\n");
        return 1;
    }
    x11::MessageDispatcher dispatcher(*connection);
    x11::EventLoop loop(*connection, dispatcher);
    const x11::WindowId self = x11::CreateHiddenWindow(*connection, "TofraBexmoPeer");
    const x11::WindowId dialog = command.viewerWindow;
    bool ending = false;
    if (self == 0 || !dispatcher.WatchWindow(dialog, [&](x11::WindowId) { ending = true; })) {
        return 1;
    }
    const char* logPath = std::getenv("TOFRA_PEER_LOG");
    x11::WindowId pathWindow = 0;
    std::optional<Hundredths> next;  // the position still to visit
    const auto end = [&] {
        ending = true;
        loop.Quit();
    };
    dispatcher.SetMessageHandler(self, [&](const x11::Message& message) {
        if (message.number == WM_SAMPLE_VIDEO) {
            pathWindow = message.wParam;
            const std::optional<std::string> path = x11::WindowText(*connection, pathWindow);
            if (logPath != nullptr) {
                std::ofstream(logPath, std::ios::app) << path.value_or("") << '\n';
            }
            next = command.start;
        } else if (message.number == WM_SAMPLER_QUIT) {
            end();
        }
    });
    x11::PostMessage(*connection, dialog, WM_SAMPLER_READY, self, 0);
    while (!ending) {
        if (loop.RunFor(20ms) == x11::EventLoop::End::ConnectionLost) {
            return 1;
        }
        if (ending || !next) {
            continue;
        }
        const std::optional<std::string> mark = x11::WindowText(*connection, pathWindow);
        if (!mark || (!mark->empty() && mark->front() == ' ')) {
            break;  // bexmo closes itself on the stop mark
        }
        x11::PostMessage(*connection, dialog, WM_SAMPLE_PROGRESS, static_cast<uint32_t>(*next), 0);
        *next += command.interval;
        if (command.interval <= 0 || *next > command.end) {
            next.reset();
            x11::PostMessage(*connection, dialog, WM_SAMPLE_VIDEO_DONE, 0, 0);
        }
    }
    x11::DestroyWindow(*connection, self);
    x11::PostMessage(*connection, dialog, WM_SAMPLER_QUIT, 0, 0);
    connection->Sync();
    return 0;
}
