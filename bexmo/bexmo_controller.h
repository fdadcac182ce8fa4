// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo's state machine: the dialog's start-up per mode, the RealMedia
// control's events, the viewer's messages, layouts (own window, half size,
// full screen, embedded), the input bindings, stepping and seeking, the
// sampling loop and the single sample picture. GUI thread only; it drives the
// control and the host only.
#pragma once

#include <cstdint>
#include <string>

#include "bexmo/bexmo_host.h"
#include "common/box_gate.h"
#include "common/command_line.h"
#include "common/helper_keys.h"
#include "common/helper_messages.h"
#include "common/helper_window_input.h"
#include "platform/media/real_media_control.h"

namespace tofra {

inline constexpr char BEXMO_TITLE[] = "Bexmo";
inline constexpr char NO_FILE_TEXT[] = "ファイルが存在しません！";
inline constexpr char BROKEN_FILE_TEXT[] = "ファイルが壊れています！";
inline constexpr char SAMPLE_QUESTION_TEXT[] = "サンプル画像を出力しますか？";

class BexmoController final : public RealMediaEvents,
                              public HelperWindowInput,
                              private HelperCommands,
                              private HelperKeyActions {
  public:
    BexmoController(RealMediaControl& control, BexmoHost& host);
    ~BexmoController() override;
    BexmoController(const BexmoController&) = delete;
    BexmoController& operator=(const BexmoController&) = delete;

    // The command line's values, then the dialog's initialisation.
    void Start(const BexmoCommand& command);

    // RealMediaEvents
    void OnClipOpened() override;
    void OnPositionChange(int32_t positionMs, int32_t lengthMs) override;
    void OnStateChange() override;
    void OnClipClosed() override;
    void OnError() override;

    // A message posted to the dialog or to the image window.
    void OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
    // HelperWindowInput, on the image window or the dialog (OnKey also for
    // the keys the viewer passes on).
    void OnKey(uint32_t virtualKey) override;
    void OnMouse(MouseMessage message, uint32_t buttons, int x) override;
    void OnWheel(int delta) override;
    void OnExtraButton(int which) override;
    void OnWindowResized(int width, int height) override;
    void OnMaximizeRequest() override;
    void OnMinimized() override;
    void OnRestored() override;
    void OnSeekTimer();
    void OnHostResized();
    // The dialog is being destroyed: the last message.
    void OnDestroy();

    // Read by tests and by the window.
    BexmoMode Mode() const { return mode; }
    bool Playing() const { return m_playing; }
    bool FullScreen() const { return fullScreen; }
    bool HalfSize() const { return halfSize; }
    bool SeekTimerRunning() const { return m_seekTimerRunning; }
    const std::string& MediaPath() const { return mediaPath; }

  private:
    void HandleMessage(const BoxGate::Message& message);
    void HandleError();
    void ShowStop(const std::string& text);
    void PostToViewer(uint32_t message, uint32_t wParam, uint32_t lParam);
    void SizeToClip(bool toggle);
    void PlaceControl(int width, int height);
    void PlaceInHost();
    void EnterFullScreen();
    void LeaveFullScreen();
    void ToggleFullScreen();
    void ToggleEmbedding();
    void SizeCommand(bool withFullScreen);
    void TogglePlay();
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
    void CaptureFrame() override;
    void ToggleMute() override;
    void Navigate(uint32_t position, uint32_t carrier) override;

    void Step(int32_t deltaMs);
    void RelativeSeek(int32_t seconds);
    void ToggleContinuousSeek(int32_t stepMs);
    void StopContinuousSeek();
    void SampleVideo(uint32_t cancelWindow);
    void PrepareSampling();
    void SamplingStep();
    void FinishVideo();
    void SampleSinglePicture();
    bool HasNothingToStep() const;
    int32_t ClampToLength(int64_t positionMs) const;

    RealMediaControl& m_control;
    BexmoHost& m_host;
    // The host's boxes, one at a time: messages and errors that arrive while
    // one is up wait until it is closed, and input on the video is dropped.
    BoxGate m_gate;

    // From the command line.
    BexmoMode mode = BexmoMode::STAND_ALONE;
    std::string mediaPath;
    int32_t positionMs = 0;  // where to start, and where a jump goes
    Hundredths start = 0;
    Hundredths interval = 0;
    Hundredths end = 0;
    uint32_t viewerWindow = 0;
    uint32_t hostWindow = 0;

    // The dialog's window state.
    bool m_playing = false;
    bool showPending = false;
    bool pathChanged = false;
    bool minimized = false;
    bool fullScreen = false;
    bool halfSize = false;
    int32_t clipWidth = 0;
    int32_t clipHeight = 0;
    int32_t clipLengthMs = 0;
    Hundredths clipLengthHundredths = 0;
    int32_t clipLengthSeconds = 0;
    int32_t clipLengthHundredthsPart = 0;
    int32_t seekStepMs = 0;
    bool m_seekTimerRunning = false;
    bool imageWindowKnown = false;
    // Counts opened clips, so that a question that outlived its clip does not
    // write a frame of the next one.
    uint64_t m_clipGeneration = 0;

    // The image window's gestures: press x, last x; 0 = a plain press being
    // tracked, 1 = pressed (a drag has begun), 2 = used up by a chord.
    int pressX = 0;
    int lastX = 0;
    int leftState = 2;
    int rightState = 2;

    // The sampling run.
    uint32_t cancelWindow = 0;
    bool m_sampling = false;
    int64_t currentPosition = 0;
    std::string framePath;
};

}  // namespace tofra
