// SPDX-License-Identifier: GPL-3.0-or-later
// The other process of the message-layer tests: a hidden window on a raw xcb
// connection that answers peer_messages.h, ends when its partner window is
// destroyed, and as a host keeps its guests alive after its own death.
// usage: message_peer echo|host|keeping-host PARTNER_HEX
#include <cstdio>
#include <string>

#include "platform/process/process.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "tests/integration/peer_messages.h"
#include "tests/support/harness.h"

using namespace tofra;
using namespace tofra::x11;

int main(int argc, char** argv) {
    const std::optional<std::string> tail = CommandLineTail(argc, argv);
    if (!tail) {
        return peer::EXIT_USAGE;
    }
    const std::optional<testing::PeerStart> start = testing::ParsePeerStart(*tail);
    if (!start ||
        (start->mode != "echo" && start->mode != "host" && start->mode != "keeping-host")) {
        return peer::EXIT_USAGE;
    }
    const std::string& mode = start->mode;
    const WindowId partner = start->partner;

    std::unique_ptr<Connection> connection = Connection::Open();
    if (!connection) {
        std::fprintf(stderr, "message_peer: no X display\n");
        return peer::EXIT_NO_DISPLAY;
    }
    MessageDispatcher dispatcher(*connection);
    EventLoop loop(*connection, dispatcher);
    const WindowId self = CreateHiddenWindow(*connection, "TofraPeer");
    if (self == 0) {
        return peer::EXIT_NO_DISPLAY;
    }
    int exitCode = peer::EXIT_QUIT;
    if (!dispatcher.WatchWindow(partner, [&](WindowId) {
            exitCode = peer::EXIT_PARTNER_GONE;
            loop.Quit();
        })) {
        return peer::EXIT_PARTNER_GONE;
    }
    if (mode == "keeping-host") {
        dispatcher.KeepGuestsOnExit(self);
    }

    dispatcher.SetMessageHandler(self, [&](const Message& message) {
        switch (message.number) {
            case peer::PING:
                PostMessage(*connection, partner, peer::PONG, message.wParam, message.lParam);
                break;
            case peer::COPY_TEXT: {
                const std::optional<std::string> text = WindowText(*connection, message.wParam);
                if (text) {
                    SetWindowText(*connection, self, *text);
                }
                PostMessage(*connection, partner, peer::TEXT_COPIED, self, text ? 0 : 1);
                break;
            }
            case peer::POST_TO:
                PostMessage(*connection, message.wParam, peer::PING, 1, 2);
                PostMessage(*connection, partner, peer::POSTED, 0, 0);
                break;
            case peer::RESIZE:
                MoveResizeWindow(*connection, self, 0, 0, static_cast<int>(message.wParam),
                                 static_cast<int>(message.lParam));
                break;
            case peer::QUIT:
                loop.Quit();
                break;
            default:
                break;
        }
    });
    PostMessage(*connection, partner, peer::READY, self, 0);
    if (loop.Run() == EventLoop::End::ConnectionLost) {
        return peer::EXIT_NO_DISPLAY;
    }
    // Our windows go with the connection, as they would when a program dies.
    return exitCode;
}
