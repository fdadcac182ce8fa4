// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo's main window `CBexmoDlg` (caption "Bexmo"): the Qt and X side of
// bexmo, holding the RealMedia control and feeding the state machine with its
// events, input, timers and the partners' messages, and carrying out its
// requests.
#pragma once

#include <QRect>
#include <QTimer>

#include "bexmo/bexmo_controller.h"
#include "bexmo/bexmo_host.h"
#include "platform/media/mpv_real_media_control.h"
#include "platform/qt/helper_window.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"

namespace tofra {

class CBexmoDlg final : public HelperWindow, public BexmoHost {
    Q_OBJECT

  public:
    // connection: Qt's, outliving the window. sampling: the fixed window of
    // the sampling mode (no system menu, sizing border or boxes), chosen
    // before the window exists, since changing flags later may give it a new
    // id. program: the name the program's messages begin with. GUI thread
    // only.
    CBexmoDlg(x11::Connection& connection, bool sampling, const char* program);
    ~CBexmoDlg() override;

    // Watches the partner windows and runs the dialog's initialisation from
    // the event loop.
    void Start(const BexmoCommand& command);

    // BexmoHost
    void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override;
    void Later(std::function<void()> task) override;
    void ShowStop(const std::string& text) override;
    bool Ask(const std::string& text) override;
    void ShowAbout() override;
    std::optional<std::string> ChooseFile() override;
    uint32_t OwnWindow() const override;
    void ShowDialog() override;
    void HideDialog() override;
    void SizeDialog(int width, int height, bool toCorner, bool show) override;
    void SetCaption(const std::string& text) override;
    void CloseDialog() override;
    std::optional<VideoSize> ClientSizeOf(uint32_t window) override;
    std::optional<std::string> WindowText(uint32_t window) override;
    VideoSize EnterFullScreen() override;
    void LeaveFullScreen() override;
    void StartSeekTimer() override;
    void StopSeekTimer() override;
    bool ShiftHeld() const override;
    void FocusImageWindow() override;

  private:
    void End() override;

    x11::Connection& m_connection;
    x11::MessageDispatcher m_dispatcher;
    x11::QtMessagePump m_pump;
    MpvRealMediaControl m_control;
    BexmoController m_controller;
    QTimer m_seekTimer;
    QTimer m_positionTimer;
    QRect m_normalGeometry;
    bool m_fixed = false;
    bool m_ended = false;
};

}  // namespace tofra
