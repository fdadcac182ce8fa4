// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden sampler window over the X message layer. A video is sampled
// inside its message handler: the program's own queue waits meanwhile, and
// the dialog cancels through the path window's text instead.
#include "sampling/sampler_window.h"

#include <cstdio>
#include <cstdlib>

#include "common/program_face.h"

#include "common/protocol.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "sampling/video_sampler.h"

namespace tofra::sampling {

namespace {

class SamplerWindow {
  public:
    SamplerWindow(x11::Connection& connection, const SamplingCommand& command, x11::WindowId window)
        : m_connection(connection),
          m_dispatcher(connection),
          m_loop(connection, m_dispatcher),
          m_command(command),
          m_window(window) {}

    void Run() {
        m_dispatcher.SetMessageHandler(m_window,
                                       [this](const x11::Message& message) { OnMessage(message); });
        if (m_command.viewerWindow != 0) {
            // No sampler outlives its dialog.
            const bool watching = m_dispatcher.WatchWindow(
                m_command.viewerWindow, [this](x11::WindowId) { m_loop.Quit(); });
            if (!watching) {
                return;
            }
            PostToViewer(WM_SAMPLER_READY, m_window);
        }
        m_loop.Run();
    }

    // Destroying the window is the end of the program; the dialog hears of it.
    void Destroy() {
        m_dispatcher.SetMessageHandler(m_window, {});
        PostToViewer(WM_SAMPLER_QUIT, 0);
        x11::DestroyWindow(m_connection, m_window);
        m_connection.Sync();
    }

  private:
    void OnMessage(const x11::Message& message) {
        if (message.number == WM_SAMPLE_VIDEO) {
            SampleNamedVideo(message.wParam);
            PostToViewer(WM_SAMPLE_VIDEO_DONE, 0);
        } else if (message.number == WM_SAMPLER_QUIT) {
            m_loop.Quit();
        }
    }

    void SampleNamedVideo(x11::WindowId pathWindow) {
        const auto path = x11::WindowText(m_connection, pathWindow);
        if (!path || path->empty()) {
            return;
        }
        SampleHooks hooks;
        hooks.cancelled = [this, pathWindow] {
            // A blank first character is the dialog's stop; a path window that
            // has gone means nobody waits for the frames any more.
            const auto text = x11::WindowText(m_connection, pathWindow);
            return !text || (!text->empty() && (*text)[0] == ' ');
        };
        hooks.progress = [this](Hundredths frame, int) {
            PostToViewer(WM_SAMPLE_PROGRESS, static_cast<uint32_t>(frame));
        };
        SampleSplit split;
        split.cores = UsableCores();
        SampleVideo(*path, {m_command.startSec, m_command.intervalSec, m_command.endSec}, hooks,
                    split);
    }

    void PostToViewer(uint32_t number, uint32_t wParam) {
        if (m_command.viewerWindow != 0) {
            x11::PostMessage(m_connection, m_command.viewerWindow, number, wParam, 0);
        }
    }

    x11::Connection& m_connection;
    x11::MessageDispatcher m_dispatcher;
    x11::EventLoop m_loop;
    SamplingCommand m_command;
    x11::WindowId m_window;
};

}  // namespace

int RunSamplerWindow(const SamplingCommand& command) {
    auto connection = x11::Connection::Open();
    if (connection == nullptr) {
        std::fputs(NoDisplayText("sampling", std::getenv("DISPLAY")).c_str(), stderr);
        return EXIT_NO_DISPLAY;
    }
    const x11::WindowId window = x11::CreateHiddenWindow(*connection, "Sampling");
    if (window == 0) {
        return 0;
    }
    x11::SetWindowText(*connection, window, "Sampling");
    SamplerWindow sampler(*connection, command, window);
    sampler.Run();
    sampler.Destroy();
    return 0;
}

}  // namespace tofra::sampling
