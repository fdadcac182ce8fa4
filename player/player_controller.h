// SPDX-License-Identifier: GPL-3.0-or-later
// The player's state machine: playback, display modes, the viewer's messages,
// keys, buttons, stepping, dragging, scanning and the single-frame capture.
// It runs on the GUI thread and drives the graph and the host only.
#pragma once

#include <cstdint>
#include <string>

#include "common/box_gate.h"
#include "common/helper_keys.h"
#include "common/helper_messages.h"
#include "common/helper_window_input.h"
#include "platform/media/playback_graph.h"
#include "player/player_host.h"

namespace tofra {

enum PlayerState : int {
    PLAYER_ENDED = 0,
    PLAYER_PAUSED = 1,
    PLAYER_RUNNING = 2,
    PLAYER_CLOSED = 3,
};

enum ScanMode : int {
    SCAN_OFF = 0,
    SCAN_BACKWARD = 1,
    SCAN_FORWARD = 2,
};

inline constexpr char START_ERROR_TEXT[] = "起動エラー";
inline constexpr char NOT_SUPPORTED_TEXT[] = "ファイルが存在しないか、サポートしていません！";
inline constexpr char PLAYBACK_ERROR_TEXT[] = "再生エラー";
inline constexpr char CAPTURE_QUESTION_TEXT[] = "サンプル画像を出力しますか？";

class PlayerController final : public HelperWindowInput,
                               private HelperCommands,
                               private HelperKeyActions {
  public:
    PlayerController(PlaybackGraph& graph, PlayerHost& host);

    // The values of the command line; then the start-up messages.
    void Start(std::string mediaPath, double startSeconds, uint32_t viewerWindow,
               uint32_t hostWindow, bool embedded);
    // Command 40001: close what is open, then open mediaPath (or ask for a file).
    void OnOpenCommand();

    void OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
    void OnTimer();
    void OnGraphEvent();
    void OnHostResized();
    void OnDestroy();

    // HelperWindowInput (OnKey also for the keys the viewer passes on)
    void OnKey(uint32_t virtualKey) override;
    void OnWindowResized(int width, int height) override;
    void OnMaximizeRequest() override;
    void OnMinimized() override;
    void OnRestored() override;
    void OnMouse(MouseMessage message, uint32_t buttons, int x) override;
    void OnWheel(int delta) override;
    void OnExtraButton(int which) override;
    void ScanTick();
    // Saves the picture on screen as a frame file, after asking.
    void CaptureFrame() override;

    // Read by tests and by the window.
    PlayerState State() const { return m_playerState; }
    ScanMode Scan() const { return m_scanMode; }
    bool Embedded() const { return embedded; }
    bool FullScreen() const { return fullScreen; }
    bool HalfSize() const { return halfSize; }
    bool AudioOnly() const { return audioOnly; }
    bool Seekable() const { return seekable; }
    const std::string& MediaPath() const { return mediaPath; }

  private:
    void HandleMessage(const BoxGate::Message& message);
    void ShowError(const std::string& text);
    void Open();
    bool StartGraph();
    // Puts the video window into its owner at its size and shows it; false
    // when it cannot be moved there.
    bool ShowVideo();
    void CloseMedia();
    void SizeToVideo(int numerator, int denominator);
    void FitVideo();
    void PlaceOverHost();
    void ShowPosition(double position);
    void ShowCurrentPosition();
    void ToggleFullScreen();
    // Moves the video out of the full-screen window and closes that window.
    void LeaveFullScreenWindow();
    void ToggleSize();
    void ToggleEmbedding();
    // HelperKeyActions (ToggleMute and CaptureFrame serve HelperCommands too)
    void ShowAboutBox() override;
    void StepKey(int direction) override;
    void PlayKey() override;
    void RunKey(int direction) override;
    void LeaveFullScreenKey() override;
    void SizeKey() override;
    void FullScreenKey() override;
    void EmbeddingKey() override;
    void AskForVideo(uint32_t which) override;
    // HelperCommands
    void ChangeRunState(RunStateRequest request) override;
    void StopPlayback() override;
    void Display(uint32_t what, uint32_t lParam) override;
    void ToggleMute() override;
    void Navigate(uint32_t position, uint32_t carrier) override;

    void TogglePlay();
    void Step(double delta);
    void Drag(int x);
    void ToggleScan(ScanMode direction);
    void ChordAction();
    void DisplayFromViewer(uint32_t what);
    void PostToViewer(uint32_t message, uint32_t wParam, uint32_t lParam);
    void ResumeIfRunning();

    PlaybackGraph& m_graph;
    PlayerHost& m_host;

    std::string mediaPath;
    double startSeconds = 0;
    uint32_t viewerWindow = 0;
    uint32_t hostWindow = 0;
    bool embedded = false;
    PlayerState m_playerState = PLAYER_CLOSED;
    bool seekable = false;
    bool audioOnly = true;
    bool fullScreen = false;
    bool halfSize = false;
    bool minimized = false;
    double durationSeconds = 0;
    int32_t durationHundredths = 0;
    double videoAspect = 1.0;
    bool m_timerStarted = false;
    // Counts opened media, so that a capture whose question outlived its video
    // does not act on the next one.
    uint64_t m_mediaGeneration = 0;

    // The host's boxes, one at a time: messages that arrive while one is up
    // wait until it is closed (only the latest NAVIGATE of them), and input
    // on the video is dropped, as the box's modality drops it elsewhere.
    BoxGate m_gate;

    ScanMode m_scanMode = SCAN_OFF;
    int dragStartX = 0;
    int lastDragX = 0;
    int leftChord = 0;
    int rightChord = 0;
};

}  // namespace tofra
