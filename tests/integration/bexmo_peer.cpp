// SPDX-License-Identifier: GPL-3.0-or-later
// Plays bexmo's side of the playback protocol for the viewer's tests: started
// with bexmo's play command line, it announces a dialog window and an input
// window, reports every video as playing, and writes what it receives, one
// line each, to the file named by $TOFRA_PEER_LOG. It ends when told to quit
// or when the viewer's window goes, saying goodbye as bexmo would.
#include <cstdio>
#include <cstdlib>
#include <memory>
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
using namespace tofra::x11;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Each line is flushed at once: the test reads the file while we run.
void Log(std::FILE* log, const std::string& line) {
    if (log == nullptr) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> tail = CommandLineTail(argc, argv);
    if (!tail) return 2;
    const BexmoCommand command = ParseBexmoCommandLine(*tail);
    const char* logPath = std::getenv("TOFRA_PEER_LOG");
    const std::unique_ptr<std::FILE, FileCloser> log(logPath != nullptr ? std::fopen(logPath, "a")
                                                                        : nullptr);
    Log(log.get(), "start " + *tail);
    if (command.mode != BexmoMode::EMBEDDED && command.mode != BexmoMode::OWN_WINDOW) return 2;

    std::unique_ptr<Connection> connection = Connection::Open();
    if (!connection) return 4;
    MessageDispatcher dispatcher(*connection);
    EventLoop loop(*connection, dispatcher);
    const WindowId dialog = CreateHiddenWindow(*connection, "TofraBexmoPeer");
    const WindowId input = CreateHiddenWindow(*connection, "TofraBexmoPeerInput");
    if (dialog == 0 || input == 0) return 4;
    const WindowId viewer = command.viewerWindow;
    if (!dispatcher.WatchWindow(viewer, [&](WindowId) { loop.Quit(); })) return 3;

    const auto post = [&](uint32_t number, uint32_t wParam, uint32_t lParam) {
        PostMessage(*connection, viewer, number, wParam, lParam);
    };
    const auto handler = [&](const Message& message) {
        switch (message.number) {
            case WM_HELPER_NAVIGATE: {
                std::string line = "navigate " + std::to_string(message.wParam);
                if (message.lParam != 0) {
                    line += " " + WindowText(*connection, message.lParam).value_or("?");
                }
                Log(log.get(), line);
                post(WM_HELPER_NAVIGATE, 0, 0);
                break;
            }
            case WM_HELPER_RUNSTATE:
                Log(log.get(), "runstate " + std::to_string(message.wParam));
                if (message.wParam == 0) loop.Quit();
                break;
            case WM_KEYDOWN:
                Log(log.get(), "key " + std::to_string(message.wParam));
                break;
            case WM_HELPER_STOP:
                Log(log.get(), "stop");
                break;
            case WM_HELPER_DISPLAY:
                Log(log.get(), "display " + std::to_string(message.wParam));
                break;
            default:
                break;
        }
    };
    dispatcher.SetMessageHandler(dialog, handler);
    dispatcher.SetMessageHandler(input, handler);

    post(WM_HELPER_HELLO, dialog, 0);
    post(WM_HELPER_HELLO, 0, input);
    Log(log.get(), "playing " + command.mediaPath + " " + std::to_string(command.positionMs));
    post(WM_HELPER_NAVIGATE, 0, 0);
    if (loop.Run() == EventLoop::End::ConnectionLost) return 4;
    post(WM_HELPER_RUNSTATE, 1, 0);
    // The last post must reach the server before we hang up.
    connection->Sync();
    Log(log.get(), "ended");
    return 0;
}
