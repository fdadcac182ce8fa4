// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo's state machine.
#include "bexmo/bexmo_controller.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/atomic_file.h"
#include "common/frame_names.h"
#include "common/helper_keys.h"
#include "common/jpeg_frame_writer.h"
#include "common/protocol.h"

namespace tofra {
namespace {

constexpr int32_t STEP_MS = 100;
constexpr int32_t CONTINUOUS_STEP_MS = 1000;
constexpr int DRAG_BAND = 7;
constexpr int JPEG_QUALITY = 90;
// wParam of WM_HELPER_DISPLAY that bexmo posts to itself for a relative seek.
constexpr uint32_t DISPLAY_RELATIVE_SEEK = 3;

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

void WriteFrame(DibPicture& picture, const std::string& path) {
    SwapRedBlue(picture.Pixels(), picture.width, picture.height);
    WriteJpegFrame(path, picture.Pixels(), picture.width, picture.height, JPEG_QUALITY);
}

}  // namespace

BexmoController::BexmoController(RealMediaControl& control, BexmoHost& host)
    : m_control(control),
      m_host(host),
      m_gate([this](const BoxGate::Message& message) { HandleMessage(message); },
             [this](BoxGate::Task task) { m_host.Later(std::move(task)); }) {
    m_control.SetEvents(this);
}

BexmoController::~BexmoController() { m_control.SetEvents(nullptr); }

void BexmoController::ShowStop(const std::string& text) {
    m_gate.With([&] { m_host.ShowStop(text); });
}

void BexmoController::PostToViewer(uint32_t message, uint32_t wParam, uint32_t lParam) {
    if (viewerWindow != 0) m_host.Post(viewerWindow, message, wParam, lParam);
}

void BexmoController::Start(const BexmoCommand& command) {
    mode = command.mode;
    mediaPath = command.mediaPath;
    positionMs = static_cast<int32_t>(std::clamp<int64_t>(command.positionMs, 0, INT32_MAX));
    start = command.start;
    interval = command.interval;
    end = command.end;
    viewerWindow = command.viewerWindow;
    hostWindow = command.hostWindow;

    if (mode == BexmoMode::STAND_ALONE) {
        std::optional<std::string> chosen = m_gate.With([this] { return m_host.ChooseFile(); });
        if (!chosen) {
            // The empty window stays until the user closes it.
            m_host.ShowDialog();
            PostToViewer(WM_HELPER_NAVIGATE, 0, 0);
            return;
        }
        mediaPath = std::move(*chosen);
        mode = BexmoMode::OWN_WINDOW;
    } else if (mode == BexmoMode::OWN_WINDOW || mode == BexmoMode::EMBEDDED) {
        showPending = true;
    }
    // Without a host window (a line that names none) there is nowhere to embed.
    if (mode == BexmoMode::EMBEDDED && hostWindow == 0) mode = BexmoMode::OWN_WINDOW;
    if (mode == BexmoMode::EMBEDDED) m_control.SetParentWindow(hostWindow);
    m_control.SetOption275(true);
    m_control.SetOption235(false);
    m_control.SetOption277(true);
    m_control.SetOption326(true);

    if (mode == BexmoMode::SAMPLING) {
        PostToViewer(WM_SAMPLER_READY, m_host.OwnWindow(), 0);
        return;
    }
    PostToViewer(WM_HELPER_HELLO, m_host.OwnWindow(), 0);
    std::error_code ignored;
    if (mediaPath.empty() || !std::filesystem::exists(mediaPath, ignored)) {
        // The window stays open and empty; embedded, there is none to show.
        if (mode != BexmoMode::EMBEDDED) m_host.ShowDialog();
        ShowStop(NO_FILE_TEXT);
        PostToViewer(WM_HELPER_NAVIGATE, 0, 1);
        return;
    }
    m_control.OpenMedia(mediaPath);
    m_control.Play();
    m_playing = true;
}

// ---- the control's events ----

void BexmoController::OnClipOpened() {
    ++m_clipGeneration;
    // A replacement whose old clip raised no close (none was open) leaves
    // nothing to swallow.
    pathChanged = false;
    clipWidth = m_control.GetClipWidth();
    clipHeight = m_control.GetClipHeight();
    SizeToClip(false);
    if (!imageWindowKnown) {
        imageWindowKnown = true;
        PostToViewer(WM_HELPER_HELLO, 0, m_control.ImageWindow());
    }
    if (mode == BexmoMode::SAMPLING) {
        PrepareSampling();
    } else {
        m_control.SeekMs(positionMs);
        PostToViewer(WM_HELPER_HELLO, 0, 0);
    }
    m_host.FocusImageWindow();
}

void BexmoController::OnPositionChange(int32_t position, int32_t length) {
    clipLengthMs = length;
    clipLengthHundredths = length / 10;
    clipLengthSeconds = length / 1000;
    clipLengthHundredthsPart = length / 10 - (length / 1000) * 100;
    if (mode == BexmoMode::EMBEDDED) {
        PostToViewer(WM_HELPER_TIME, static_cast<uint32_t>(position / 10),
                     static_cast<uint32_t>(clipLengthHundredths));
        return;
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, "%d.%02d/%d.%02d ", position / 1000,
                  position / 10 - (position / 1000) * 100, clipLengthSeconds,
                  clipLengthHundredthsPart);
    m_host.SetCaption(caption + mediaPath);
}

void BexmoController::OnStateChange() {
    if (mode == BexmoMode::SAMPLING) {
        if (!m_sampling) return;
        // Held at the instant until the step has taken it: the step comes
        // through the event queue, and playing on would move the picture.
        m_control.Pause();
        m_host.Post(m_host.OwnWindow(), WM_SAMPLE_PROGRESS, 0, 0);
        return;
    }
    if (!showPending) return;
    showPending = false;
    PostToViewer(WM_HELPER_NAVIGATE, 0, 0);
    m_control.SetVisible(true);
}

void BexmoController::OnClipClosed() {
    if (pathChanged) {
        pathChanged = false;
        return;
    }
    if (mode == BexmoMode::EMBEDDED) PostToViewer(WM_HELPER_STOP, 0, 0);
}

void BexmoController::OnError() {
    m_gate.RunOrWait([this] { HandleError(); });
}

void BexmoController::HandleError() {
    pathChanged = false;
    if (mode == BexmoMode::SAMPLING) {
        m_sampling = false;
        PostToViewer(WM_SAMPLE_VIDEO_DONE, 0, 0);
        return;
    }
    ShowStop(BROKEN_FILE_TEXT);
    PostToViewer(WM_HELPER_NAVIGATE, 0, 1);
}

// ---- layouts ----

void BexmoController::PlaceControl(int width, int height) {
    m_control.Place({0, 0, std::max(1, width), std::max(1, height)});
    m_control.SetVisible(true);
}

void BexmoController::PlaceInHost() {
    if (const std::optional<VideoSize> size = m_host.ClientSizeOf(hostWindow)) {
        m_control.Place({0, 0, size->width, size->height});
    }
}

void BexmoController::SizeToClip(bool toggle) {
    if (fullScreen) return;
    if (mode == BexmoMode::EMBEDDED) {
        PlaceInHost();
        m_control.SetVisible(true);
        return;
    }
    if (toggle) halfSize = !halfSize;
    const int width = std::max(1, halfSize ? clipWidth / 2 : clipWidth);
    const int height = std::max(1, halfSize ? clipHeight / 2 : clipHeight);
    m_host.SizeDialog(width, height, mode == BexmoMode::SAMPLING, true);
    PlaceControl(width, height);
    m_host.FocusImageWindow();
}

void BexmoController::EnterFullScreen() {
    fullScreen = true;
    const VideoSize screen = m_host.EnterFullScreen();
    if (mode != BexmoMode::OWN_WINDOW) m_control.SetParentWindow(m_host.OwnWindow());
    PlaceControl(screen.width, screen.height);
    m_host.FocusImageWindow();
}

void BexmoController::LeaveFullScreen() {
    fullScreen = false;
    if (mode == BexmoMode::EMBEDDED) {
        // Into the host before the dialog goes out of sight.
        m_control.SetParentWindow(hostWindow);
        PlaceInHost();
        m_control.SetVisible(true);
        m_host.LeaveFullScreen();
        m_host.HideDialog();
        if (!m_playing) {
            // The still picture is drawn again.
            m_control.SeekMs(m_control.GetPositionMs());
            m_control.Play();
            m_control.Pause();
        }
    } else {
        m_host.LeaveFullScreen();
        const int width = std::max(1, halfSize ? clipWidth / 2 : clipWidth);
        const int height = std::max(1, halfSize ? clipHeight / 2 : clipHeight);
        m_host.SizeDialog(width, height, mode == BexmoMode::SAMPLING, true);
        PlaceControl(width, height);
    }
    PostToViewer(WM_HELPER_DISPLAY, 3, 0);
    m_host.FocusImageWindow();
}

void BexmoController::ToggleFullScreen() {
    if (fullScreen) {
        LeaveFullScreen();
    } else {
        EnterFullScreen();
    }
}

void BexmoController::ToggleEmbedding() {
    if (fullScreen) return;
    if (mode == BexmoMode::OWN_WINDOW) {
        // Started by hand there is no host to go into.
        if (hostWindow == 0) return;
        mode = BexmoMode::EMBEDDED;
        LeaveFullScreen();
        PostToViewer(WM_HELPER_DISPLAY, 1, 0);
    } else if (mode == BexmoMode::EMBEDDED) {
        mode = BexmoMode::OWN_WINDOW;
        halfSize = false;
        m_control.SetParentWindow(m_host.OwnWindow());
        SizeToClip(false);
        PostToViewer(WM_HELPER_DISPLAY, 0, 0);
    }
}

void BexmoController::SizeCommand(bool withFullScreen) {
    if (withFullScreen && fullScreen) {
        LeaveFullScreen();
    } else if (mode == BexmoMode::OWN_WINDOW) {
        SizeToClip(true);
    } else {
        PostToViewer(WM_HELPER_DISPLAY, 2, 0);
    }
}

// ---- playing and positions ----

void BexmoController::TogglePlay() {
    if (m_playing) {
        m_playing = false;
        m_control.Pause();
    } else {
        m_playing = true;
        m_control.Play();
    }
}

void BexmoController::ToggleMute() { m_control.SetSoundOff(!m_control.IsSoundOff()); }

bool BexmoController::HasNothingToStep() const {
    const int32_t position = m_control.GetPositionMs();
    return position <= 0 && position >= clipLengthMs;
}

int32_t BexmoController::ClampToLength(int64_t position) const {
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, clipLengthMs));
}

void BexmoController::Step(int32_t deltaMs) {
    if (HasNothingToStep()) return;
    m_control.Pause();
    m_control.SeekMs(ClampToLength(int64_t{m_control.GetPositionMs()} + deltaMs));
    m_control.Play();
    m_control.Pause();
    m_playing = false;
}

void BexmoController::RelativeSeek(int32_t seconds) {
    if (HasNothingToStep()) return;
    m_control.Pause();
    const int32_t target =
        ClampToLength(int64_t{m_control.GetPositionMs()} + int64_t{seconds} * 1000);
    m_control.SeekMs(target);
    m_control.Play();
    if (!m_playing) {
        m_control.Pause();
    } else if (target == 0 || target == clipLengthMs) {
        m_control.Pause();
        m_playing = false;
    }
}

void BexmoController::ToggleContinuousSeek(int32_t stepMs) {
    m_playing = false;
    m_control.Pause();
    if (m_seekTimerRunning) {
        StopContinuousSeek();
        return;
    }
    seekStepMs = stepMs;
    m_seekTimerRunning = true;
    m_host.StartSeekTimer();
}

void BexmoController::StopContinuousSeek() {
    if (!m_seekTimerRunning) return;
    m_seekTimerRunning = false;
    m_host.StopSeekTimer();
}

void BexmoController::OnSeekTimer() {
    if (!m_seekTimerRunning) return;
    const int64_t target = int64_t{m_control.GetPositionMs()} + seekStepMs;
    if (target >= 0 && target <= clipLengthMs) {
        m_control.SeekMs(static_cast<int32_t>(target));
        m_control.Play();
        m_playing = true;
        return;
    }
    m_control.SeekMs(target < 0 ? 0 : clipLengthMs);
    StopContinuousSeek();
    m_control.Pause();
    m_playing = false;
}

void BexmoController::Navigate(uint32_t position, uint32_t carrier) {
    showPending = true;
    positionMs = static_cast<int32_t>(std::min<int64_t>(int64_t{position} * 10, INT32_MAX));
    std::optional<std::string> path;
    if (carrier != 0) path = m_host.WindowText(carrier);
    if (path && *path != mediaPath) {
        mediaPath = std::move(*path);
        pathChanged = true;
        m_control.OpenMedia(mediaPath);
    } else {
        m_control.SeekMs(positionMs);
    }
    m_control.Play();
    m_playing = true;
    if (mode == BexmoMode::OWN_WINDOW && !fullScreen) m_host.ShowDialog();
}

void BexmoController::Display(uint32_t what, uint32_t lParam) {
    switch (what) {
        case 0:
            if (mode != BexmoMode::EMBEDDED) return;
            if (fullScreen) LeaveFullScreen();
            ToggleEmbedding();
            break;
        case 1:
            if (fullScreen) LeaveFullScreen();
            break;
        case 2:
            if (!fullScreen) EnterFullScreen();
            break;
        default:
            RelativeSeek(static_cast<int32_t>(lParam));
            break;
    }
}

// ---- messages and input ----

void BexmoController::OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
    m_gate.OnMessage({message, wParam, lParam});
}

void BexmoController::HandleMessage(const BoxGate::Message& m) {
    if (HandleHelperMessage(m, *this)) return;
    switch (m.number) {
        case WM_SAMPLER_QUIT:
            m_host.CloseDialog();
            break;
        case WM_SAMPLE_VIDEO:
            if (mode == BexmoMode::SAMPLING) SampleVideo(m.wParam);
            break;
        case WM_SAMPLE_PROGRESS:
            if (mode == BexmoMode::SAMPLING && m_sampling) SamplingStep();
            break;
        default:
            break;
    }
}

void BexmoController::ChangeRunState(RunStateRequest request) {
    switch (request) {
        case RunStateRequest::CLOSE:
            m_host.CloseDialog();
            break;
        case RunStateRequest::PAUSE:
            m_control.Pause();
            break;
        case RunStateRequest::RESUME:
            if (m_playing) m_control.Play();
            break;
    }
}

void BexmoController::StopPlayback() {
    m_control.Pause();
    m_control.SetVisible(false);
    m_playing = false;
}

void BexmoController::CaptureFrame() { SampleSinglePicture(); }

void BexmoController::OnKey(uint32_t virtualKey) {
    StopContinuousSeek();
    HandleHelperKey(virtualKey, m_host.ShiftHeld(), fullScreen, *this);
}

void BexmoController::ShowAboutBox() {
    m_gate.With([this] { m_host.ShowAbout(); });
}

void BexmoController::StepKey(int direction) { Step(direction * STEP_MS); }

void BexmoController::PlayKey() { TogglePlay(); }

void BexmoController::RunKey(int direction) {
    ToggleContinuousSeek(direction * CONTINUOUS_STEP_MS);
}

void BexmoController::LeaveFullScreenKey() { LeaveFullScreen(); }

void BexmoController::SizeKey() { SizeCommand(false); }

void BexmoController::FullScreenKey() { ToggleFullScreen(); }

void BexmoController::EmbeddingKey() { ToggleEmbedding(); }

void BexmoController::AskForVideo(uint32_t which) { PostToViewer(WM_HELPER_NAVIGATE, which, 0); }

void BexmoController::OnMouse(MouseMessage message, uint32_t buttons, int x) {
    if (m_gate.Shown()) return;
    switch (message) {
        case MouseMessage::LEFT_DOWN:
            if (buttons & MK_MBUTTON) {
                leftState = 2;
                ToggleContinuousSeek(-CONTINUOUS_STEP_MS);
                break;
            }
            StopContinuousSeek();
            if (buttons & MK_RBUTTON) {
                leftState = 2;
                rightState = 2;
                SizeCommand(true);
            } else {
                leftState = 0;
                pressX = lastX = x;
            }
            break;
        case MouseMessage::LEFT_UP:
            if (leftState == 0 && !(buttons & (MK_RBUTTON | MK_MBUTTON)) &&
                std::abs(x - pressX) <= DRAG_BAND) {
                Step(-STEP_MS);
            }
            leftState = 2;
            break;
        case MouseMessage::MOVE:
            if ((buttons & MK_LBUTTON) && leftState != 2 && std::abs(x - pressX) > DRAG_BAND) {
                leftState = 1;
                m_host.Post(m_host.OwnWindow(), WM_HELPER_DISPLAY, DISPLAY_RELATIVE_SEEK,
                            static_cast<uint32_t>(x - lastX));
                lastX = x;
            }
            break;
        case MouseMessage::RIGHT_DOWN:
            if (buttons & MK_MBUTTON) {
                rightState = 2;
                ToggleContinuousSeek(CONTINUOUS_STEP_MS);
                break;
            }
            StopContinuousSeek();
            if (buttons & MK_LBUTTON) {
                leftState = 2;
                rightState = 2;
                SizeCommand(true);
            } else {
                rightState = 0;
            }
            break;
        case MouseMessage::RIGHT_UP:
            if (rightState == 0 && !(buttons & (MK_LBUTTON | MK_MBUTTON))) Step(STEP_MS);
            rightState = 2;
            break;
        case MouseMessage::MIDDLE_DOWN:
            if (buttons & MK_RBUTTON) {
                rightState = 2;
                ToggleContinuousSeek(CONTINUOUS_STEP_MS);
            } else if (buttons & MK_LBUTTON) {
                leftState = 2;
                ToggleContinuousSeek(-CONTINUOUS_STEP_MS);
            } else {
                StopContinuousSeek();
                TogglePlay();
            }
            break;
    }
}

void BexmoController::OnWheel(int delta) { PostToViewer(WM_HELPER_NAVIGATE, delta < 0 ? 1 : 2, 0); }

void BexmoController::OnExtraButton(int which) {
    if (m_gate.Shown()) return;
    ToggleContinuousSeek(which == 1 ? -CONTINUOUS_STEP_MS : CONTINUOUS_STEP_MS);
}

// ---- the dialog's window ----

void BexmoController::OnMaximizeRequest() {
    if (!fullScreen) EnterFullScreen();
}

void BexmoController::OnMinimized() {
    if (minimized) return;
    minimized = true;
    m_control.Pause();
}

void BexmoController::OnRestored() {
    if (!minimized) return;
    minimized = false;
    if (m_playing) m_control.Play();
}

void BexmoController::OnWindowResized(int width, int height) {
    // The control fills the dialog whenever it lives there.
    if (mode != BexmoMode::EMBEDDED && imageWindowKnown) m_control.Place({0, 0, width, height});
}

void BexmoController::OnHostResized() {
    if (mode == BexmoMode::EMBEDDED && !fullScreen) PlaceInHost();
}

void BexmoController::OnDestroy() {
    StopContinuousSeek();
    if (mode == BexmoMode::SAMPLING) {
        PostToViewer(WM_SAMPLER_QUIT, 0, 0);
    } else {
        PostToViewer(WM_HELPER_RUNSTATE, static_cast<uint32_t>(HelperKind::BEXMO), 0);
    }
}

// ---- sampling ----

void BexmoController::SampleVideo(uint32_t window) {
    cancelWindow = window;
    std::optional<std::string> path = m_host.WindowText(window);
    if (!path) return;  // the dialog is gone, and with it the program
    mediaPath = std::move(*path);
    halfSize = false;
    m_sampling = false;
    m_control.OpenMedia(mediaPath);
    m_control.Play();
}

void BexmoController::PrepareSampling() {
    std::error_code ignored;
    const std::string folder = FrameFolderOf(mediaPath);
    std::filesystem::create_directory(folder, ignored);
    // Writes that a killed writer left half done.
    RemoveStaleTemporaries(folder);
    currentPosition = start;
    framePath = FrameFileNameOf(mediaPath, start);
    m_sampling = true;
    m_control.SeekMs(static_cast<int32_t>(std::clamp<int64_t>(currentPosition * 10, 0, INT32_MAX)));
}

void BexmoController::FinishVideo() {
    m_sampling = false;
    m_control.Stop();
    PostToViewer(WM_SAMPLE_VIDEO_DONE, 0, 0);
}

void BexmoController::SamplingStep() {
    m_control.Pause();
    const std::optional<std::string> mark = m_host.WindowText(cancelWindow);
    if (!mark || mark->starts_with(' ')) {
        m_sampling = false;
        m_host.CloseDialog();
        return;
    }
    PostToViewer(WM_SAMPLE_PROGRESS, static_cast<uint32_t>(currentPosition), 0);
    if (std::optional<DibPicture> picture = m_control.VideoPicture()) {
        WriteFrame(*picture, framePath);
    }
    // An interval below one hundredth would name the same frame for ever.
    if (interval <= 0) {
        FinishVideo();
        return;
    }
    do {
        currentPosition += interval;
        if (currentPosition > clipLengthHundredths || currentPosition > end) {
            FinishVideo();
            return;
        }
        framePath = FrameFileNameOf(mediaPath, static_cast<Hundredths>(currentPosition));
    } while (FileExists(framePath));
    m_control.SeekMs(static_cast<int32_t>(std::min<int64_t>(currentPosition * 10, INT32_MAX)));
    m_control.Play();
}

void BexmoController::SampleSinglePicture() {
    if (fullScreen || !imageWindowKnown) return;
    if (m_playing) m_control.Pause();
    // Taken at once, before the question box can be drawn over anything.
    std::optional<DibPicture> picture = m_control.VideoPicture();
    const uint64_t generation = m_clipGeneration;
    const bool yes = m_gate.With([this] { return m_host.Ask(SAMPLE_QUESTION_TEXT); });
    if (yes && picture && generation == m_clipGeneration) {
        std::error_code ignored;
        const std::string folder = FrameFolderOf(mediaPath);
        std::filesystem::create_directory(folder, ignored);
        RemoveStaleTemporaries(folder);
        const std::string path = FrameFileNameOf(mediaPath, m_control.GetPositionMs() / 10);
        if (!FileExists(path)) {
            WriteFrame(*picture, path);
            PostToViewer(WM_HELPER_FRAME_SAVED, 0, 0);
        }
    }
    if (m_playing) m_control.Play();
}

}  // namespace tofra
