// SPDX-License-Identifier: GPL-3.0-or-later
// The player's top-level window (class "Player", title "Tofra Player"): the
// Qt and X side of the player, feeding the state machine with input, timer
// ticks, graph events and the viewer's messages, and carrying out its
// requests.
#pragma once

#include <QTimer>
#include <memory>

#include "platform/media/mpv_graph.h"
#include "platform/qt/helper_window.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "player/player_controller.h"
#include "player/player_host.h"

namespace tofra {

class PlayerWindow final : public HelperWindow, public PlayerHost {
    Q_OBJECT

  public:
    // connection: Qt's connection, outliving the window. program: the name
    // the program's messages begin with. GUI thread only.
    // preparation: the opening of the command line's video, begun before the
    // toolkit started (may be null).
    PlayerWindow(x11::Connection& connection, const char* program,
                 std::unique_ptr<MpvPreparation> preparation);
    ~PlayerWindow() override;

    // The command line's values; watches the partner windows, announces the
    // window and queues the opening of the video.
    void Start(const std::string& mediaPath, double startSeconds, uint32_t viewerWindow,
               uint32_t hostWindow, bool embedded);

    // PlayerHost
    void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override;
    void ShowError(const std::string& text) override;
    bool Ask(const std::string& text) override;
    void ShowAbout() override;
    std::optional<std::string> ChooseFile() override;
    uint32_t OwnWindow() const override;
    void ShowOwnWindow() override;
    void HideOwnWindow() override;
    void FocusOwnWindow() override;
    void SetOwnClientSize(int width, int height) override;
    VideoSize OwnClientSize() const override;
    void SetCaption(const std::string& text) override;
    void DestroyOwnWindow() override;
    std::optional<VideoSize> ClientSizeOf(uint32_t window) override;
    std::optional<std::string> WindowText(uint32_t window) override;
    uint32_t EnterFullScreen() override;
    VideoSize FullScreenSize() const override;
    void LeaveFullScreen() override;
    void StartTimer() override;
    bool ShiftHeld() const override;
    void Later(std::function<void()> task) override;
    std::unique_ptr<FrameDecoder> OpenDecoder(const std::string& path) override;

  private:
    class FullScreenWindow;
    friend class FullScreenWindow;

    void End() override;
    // Button and motion events of the video container, which Qt does not know.
    void OnContainerPointer(const x11::PointerEvent& event);

    x11::Connection& m_connection;
    x11::MessageDispatcher m_dispatcher;
    x11::QtMessagePump m_pump;
    MpvGraph m_graph;
    PlayerController m_controller;
    QTimer m_timer;
    std::unique_ptr<FullScreenWindow> m_fullScreen;
    uint32_t m_viewerWindow = 0;
    uint32_t m_hostWindow = 0;
    bool m_chosenBefore = false;
    bool m_ended = false;
};

}  // namespace tofra
