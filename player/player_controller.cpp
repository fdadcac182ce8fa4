// SPDX-License-Identifier: GPL-3.0-or-later
// The player's state machine.
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "common/atomic_file.h"
#include "common/frame_names.h"
#include "common/helper_keys.h"
#include "common/jpeg_frame_writer.h"
#include "common/protocol.h"

namespace tofra {
namespace {

// Positions are seconds throughout; hundredths only where they leave the
// program (TIME, frame names).
constexpr double STEP_SECONDS = 0.1;
constexpr double SCAN_SECONDS = 1.0;
constexpr double HUNDREDTH = 0.01;
constexpr double LATEST_START = INT32_MAX * HUNDREDTH;
constexpr int DRAG_BAND = 7;
constexpr int AUDIO_WINDOW_WIDTH = 240;
constexpr int AUDIO_WINDOW_HEIGHT = 120;

}  // namespace

PlayerController::PlayerController(PlaybackGraph& graph, PlayerHost& host)
    : m_graph(graph),
      m_host(host),
      m_gate([this](const BoxGate::Message& message) { HandleMessage(message); },
             [this](BoxGate::Task task) { m_host.Later(std::move(task)); }) {}

void PlayerController::Start(std::string path, double start, uint32_t viewer, uint32_t host,
                             bool embed) {
    mediaPath = std::move(path);
    startSeconds = start;
    viewerWindow = viewer;
    hostWindow = host;
    embedded = embed;
    m_playerState = PLAYER_CLOSED;
    PostToViewer(WM_HELPER_HELLO, m_host.OwnWindow(), 0);
}

void PlayerController::ShowError(const std::string& text) {
    m_gate.With([&] { m_host.ShowError(text); });
}

void PlayerController::PostToViewer(uint32_t message, uint32_t wParam, uint32_t lParam) {
    if (viewerWindow != 0) m_host.Post(viewerWindow, message, wParam, lParam);
}

void PlayerController::OnOpenCommand() {
    if (m_playerState != PLAYER_CLOSED) CloseMedia();
    Open();
}

void PlayerController::Open() {
    if (mediaPath.empty()) {
        m_host.ShowOwnWindow();
        std::optional<std::string> chosen = m_gate.With([this] { return m_host.ChooseFile(); });
        if (!chosen) return;
        mediaPath = std::move(*chosen);
    }
    if (!StartGraph()) {
        CloseMedia();
        // Started by hand, no viewer would ever close a window never shown.
        if (viewerWindow == 0) m_host.ShowOwnWindow();
    }
}

bool PlayerController::StartGraph() {
    // The start comes from a command line and may be any number: kept
    // between 0 (a negative one would count from the end) and the latest
    // position in hundredths the protocol can name. It goes with the
    // opening, so that the window shows no other picture first.
    double start = startSeconds;
    if (!(start > 0.0)) start = 0.0;
    start = std::min(start, LATEST_START);
    // Shown while the start picture is decoded where the graph allows it:
    // then it draws into a window already on screen.
    bool shown = false;
    const bool opened = m_graph.Open(mediaPath, start, [this, &shown] { shown = ShowVideo(); });
    if (!opened) {
        if (shown && !embedded) m_host.HideOwnWindow();
        ShowError(NOT_SUPPORTED_TEXT);
        PostToViewer(WM_HELPER_NAVIGATE, 0, 1);
        return false;
    }
    ++m_mediaGeneration;
    audioOnly = !m_graph.HasVideo();
    if (const std::optional<VideoSize> size = m_graph.NativeSize()) {
        videoAspect = static_cast<double>(size->width) / size->height;
    }
    if (audioOnly) {
        // Shown, unlike the old window: a hidden player that plays sound could
        // not be stopped by anyone when started by hand.
        if (!embedded) m_host.SetOwnClientSize(AUDIO_WINDOW_WIDTH, AUDIO_WINDOW_HEIGHT);
    } else if (!shown && !ShowVideo()) {
        ShowError(PLAYBACK_ERROR_TEXT);
        return false;
    }
    fullScreen = false;
    seekable = m_graph.CanSeek();
    if (!m_graph.Run()) {
        ShowError(PLAYBACK_ERROR_TEXT);
        return false;
    }
    durationSeconds = m_graph.Duration();
    // Saturating: a damaged file may claim a length no hundredths can hold.
    durationHundredths = HundredthsOf(durationSeconds);
    if (!m_timerStarted) {
        m_host.StartTimer();
        m_timerStarted = true;
    }
    m_playerState = PLAYER_RUNNING;
    if (!embedded) m_host.FocusOwnWindow();
    if (embedded) PostToViewer(WM_HELPER_HELLO, 0, 0);
    PostToViewer(WM_HELPER_NAVIGATE, 0, 0);
    return true;
}

bool PlayerController::ShowVideo() {
    if (!m_graph.SetOwner(embedded ? hostWindow : m_host.OwnWindow())) return false;
    if (embedded) {
        PlaceOverHost();
    } else {
        SizeToVideo(1, halfSize ? 2 : 1);
    }
    m_graph.SetVisible(true);
    return true;
}

void PlayerController::CloseMedia() {
    if (fullScreen) LeaveFullScreenWindow();
    m_graph.Close();
    audioOnly = true;
    fullScreen = false;
    seekable = false;
    m_playerState = PLAYER_CLOSED;
}

void PlayerController::SizeToVideo(int numerator, int denominator) {
    const std::optional<VideoSize> size = m_graph.NativeSize();
    if (!size) return;
    videoAspect = static_cast<double>(size->width) / size->height;
    const int width = size->width * numerator / denominator;
    const int height = size->height * numerator / denominator;
    m_host.SetOwnClientSize(width, height);
    const VideoSize client = m_host.OwnClientSize();
    if (!m_graph.Place({(client.width - width) / 2, (client.height - height) / 2, width, height})) {
        ShowError(PLAYBACK_ERROR_TEXT);
    }
}

void PlayerController::FitVideo() {
    const VideoSize client = m_host.OwnClientSize();
    if (client.width <= 0 || client.height <= 0) return;
    const int w = client.width;
    const int h = client.height;
    VideoRect rect;
    if (static_cast<double>(w) / h > videoAspect) {
        rect.height = h;
        rect.width = static_cast<int>(std::lround(h * videoAspect));
        rect.left = (w - rect.width) / 2;
    } else {
        rect.width = w;
        rect.height = static_cast<int>(std::lround(w / videoAspect));
        rect.top = (h - rect.height) / 2;
    }
    m_graph.Place(rect);
}

void PlayerController::PlaceOverHost() {
    if (const std::optional<VideoSize> size = m_host.ClientSizeOf(hostWindow)) {
        m_graph.Place({0, 0, size->width, size->height});
    }
}

void PlayerController::ShowPosition(double position) {
    if (embedded) {
        uint32_t hundredths = static_cast<uint32_t>(std::max(0, HundredthsOf(position)));
        if (!seekable) hundredths |= NOT_SEEKABLE_FLAG;
        PostToViewer(WM_HELPER_TIME, hundredths, static_cast<uint32_t>(durationHundredths));
        return;
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, seekable ? "%.2f/%.2f " : "%.2f/%.2fN ", position,
                  durationSeconds);
    m_host.SetCaption(caption + mediaPath);
}

void PlayerController::ShowCurrentPosition() { ShowPosition(m_graph.CurrentPosition()); }

void PlayerController::OnTimer() {
    if (m_playerState == PLAYER_CLOSED) return;
    const double position = m_graph.CurrentPosition();
    if (!fullScreen) ShowPosition(position);
    ScanTick();
}

void PlayerController::OnGraphEvent() {
    if (!m_graph.DrainEvents() || m_playerState == PLAYER_CLOSED) return;
    m_playerState = PLAYER_ENDED;
    if (embedded) PostToViewer(WM_HELPER_STOP, 0, 0);
}

void PlayerController::ResumeIfRunning() {
    if (m_playerState == PLAYER_RUNNING) m_graph.Run();
}

void PlayerController::ToggleFullScreen() {
    if (audioOnly) return;
    if (!fullScreen) {
        if (!embedded) m_host.HideOwnWindow();
        const uint32_t screen = m_host.EnterFullScreen();
        m_graph.SetOwner(screen);
        const VideoSize size = m_host.FullScreenSize();
        m_graph.Place({0, 0, size.width, size.height});
        fullScreen = true;
    } else {
        LeaveFullScreenWindow();
        if (!embedded) {
            m_host.ShowOwnWindow();
            m_host.FocusOwnWindow();
            FitVideo();
        }
        PostToViewer(WM_HELPER_DISPLAY, 3, 0);
    }
    ResumeIfRunning();
}

void PlayerController::LeaveFullScreenWindow() {
    // The container leaves the full-screen window before that goes: mpv's
    // window destroyed with it would end the process through Xlib's error
    // handler. A host that is gone leaves the own window to go to.
    if (embedded && m_graph.SetOwner(hostWindow)) {
        PlaceOverHost();
    } else {
        m_graph.SetOwner(m_host.OwnWindow());
    }
    m_host.LeaveFullScreen();
    fullScreen = false;
}

void PlayerController::ToggleSize() {
    if (embedded) {
        PostToViewer(WM_HELPER_DISPLAY, 2, 0);
        return;
    }
    SizeToVideo(1, halfSize ? 1 : 2);
    halfSize = !halfSize;
}

void PlayerController::ToggleEmbedding() {
    if (m_playerState == PLAYER_CLOSED) return;
    if (embedded) {
        embedded = false;
        m_graph.Pause();
        m_graph.SetOwner(m_host.OwnWindow());
        if (audioOnly) {
            m_host.SetOwnClientSize(AUDIO_WINDOW_WIDTH, AUDIO_WINDOW_HEIGHT);
        } else {
            SizeToVideo(1, 1);
        }
        halfSize = false;
        m_host.FocusOwnWindow();
        PostToViewer(WM_HELPER_DISPLAY, 0, 0);
    } else {
        // Without a host window (started by hand) there is nowhere to go.
        if (hostWindow == 0) return;
        embedded = true;
        m_graph.Pause();
        m_host.HideOwnWindow();
        m_graph.SetOwner(hostWindow);
        PlaceOverHost();
        PostToViewer(WM_HELPER_DISPLAY, 1, 0);
    }
    ResumeIfRunning();
}

void PlayerController::ToggleMute() {
    const std::optional<bool> muted = m_graph.Muted();
    if (!muted) return;
    if (!m_graph.SetMuted(!*muted)) ShowError(PLAYBACK_ERROR_TEXT);
}

void PlayerController::TogglePlay() {
    if (m_playerState == PLAYER_CLOSED) return;
    if (m_playerState == PLAYER_PAUSED || m_playerState == PLAYER_ENDED) {
        m_scanMode = SCAN_OFF;
        if (m_graph.Run()) m_playerState = PLAYER_RUNNING;
    } else if (m_graph.Pause()) {
        m_playerState = PLAYER_PAUSED;
    }
}

void PlayerController::Step(double delta) {
    if (m_playerState == PLAYER_CLOSED) return;
    double position = m_graph.CurrentPosition() + delta;
    if (position < 0) position = 0;
    // One hundredth before the end: the last picture, still short of completion.
    if (position >= durationSeconds) position = std::max(0.0, durationSeconds - HUNDREDTH);
    m_graph.Pause();
    m_playerState = PLAYER_PAUSED;
    // A stream that cannot be positioned only pauses.
    if (seekable) m_graph.SetPosition(position);
}

void PlayerController::Drag(int x) {
    if (!seekable || leftChord != 0 || m_playerState == PLAYER_CLOSED) return;
    if (std::abs(x - dragStartX) <= DRAG_BAND) return;
    double position = m_graph.CurrentPosition() + (x - lastDragX) * 1.0;
    lastDragX = x;
    if (position < 0) position = 0;
    if (position > durationSeconds) position = durationSeconds;
    m_graph.Pause();
    m_graph.SetPosition(position);
    if (m_playerState == PLAYER_RUNNING) {
        if (position == 0 || position == durationSeconds) {
            m_playerState = PLAYER_PAUSED;
        } else {
            m_graph.Run();
        }
    }
    ShowPosition(position);
}

void PlayerController::ScanTick() {
    if (m_scanMode == SCAN_OFF || !seekable) return;
    double position = m_graph.CurrentPosition();
    if (m_scanMode == SCAN_BACKWARD) {
        position -= SCAN_SECONDS;
        if (position <= 0) {
            position = 0;
            m_scanMode = SCAN_OFF;
        }
    } else {
        position += SCAN_SECONDS;
    }
    m_graph.SetPosition(position);
}

void PlayerController::ToggleScan(ScanMode direction) {
    if (m_playerState == PLAYER_CLOSED) return;
    m_graph.Pause();
    m_playerState = PLAYER_PAUSED;
    m_scanMode = m_scanMode == SCAN_OFF ? direction : SCAN_OFF;
}

void PlayerController::ChordAction() {
    if (fullScreen) {
        ToggleFullScreen();
    } else if (embedded) {
        PostToViewer(WM_HELPER_DISPLAY, 2, 0);
    } else {
        ToggleSize();
    }
}

void PlayerController::OnMouse(MouseMessage message, uint32_t buttons, int x) {
    if (m_gate.Shown()) return;
    switch (message) {
        case MouseMessage::LEFT_DOWN:
            leftChord = 1;
            m_scanMode = SCAN_OFF;
            if (buttons & MK_RBUTTON) {
                rightChord = 1;
                ChordAction();
            } else if (buttons & MK_MBUTTON) {
                ToggleScan(SCAN_BACKWARD);
            } else {
                leftChord = 0;
                dragStartX = lastDragX = x;
            }
            break;
        case MouseMessage::LEFT_UP:
            if (leftChord != 0) {
                leftChord = 2;
            } else if (!(buttons & (MK_RBUTTON | MK_MBUTTON)) &&
                       std::abs(x - dragStartX) <= DRAG_BAND) {
                Step(-STEP_SECONDS);
            }
            break;
        case MouseMessage::MOVE:
            if (buttons & MK_LBUTTON) Drag(x);
            break;
        case MouseMessage::RIGHT_DOWN:
            m_scanMode = SCAN_OFF;
            rightChord = 1;
            if (buttons & MK_LBUTTON) {
                // Both presses belong to the chord, so neither release steps.
                leftChord = 1;
                ChordAction();
            } else if (buttons & MK_MBUTTON) {
                ToggleScan(SCAN_FORWARD);
            } else {
                rightChord = 0;
            }
            break;
        case MouseMessage::RIGHT_UP:
            if (rightChord != 0) {
                rightChord = 2;
            } else {
                Step(STEP_SECONDS);
            }
            break;
        case MouseMessage::MIDDLE_DOWN:
            m_scanMode = SCAN_OFF;
            if (buttons & MK_LBUTTON) {
                leftChord = 2;
                ToggleScan(SCAN_BACKWARD);
            } else if (buttons & MK_RBUTTON) {
                rightChord = 2;
                ToggleScan(SCAN_FORWARD);
            } else {
                TogglePlay();
            }
            break;
    }
}

void PlayerController::OnWheel(int delta) {
    if (m_gate.Shown()) return;
    PostToViewer(WM_HELPER_NAVIGATE, delta < 0 ? 1 : 2, 0);
}

void PlayerController::OnExtraButton(int which) {
    if (m_gate.Shown()) return;
    ToggleScan(which == 1 ? SCAN_BACKWARD : SCAN_FORWARD);
}

void PlayerController::OnKey(uint32_t virtualKey) {
    HandleHelperKey(virtualKey, m_host.ShiftHeld(), fullScreen, *this);
}

void PlayerController::ShowAboutBox() {
    m_gate.With([this] { m_host.ShowAbout(); });
}

void PlayerController::StepKey(int direction) { Step(direction * STEP_SECONDS); }

void PlayerController::PlayKey() {
    m_scanMode = SCAN_OFF;
    TogglePlay();
}

void PlayerController::RunKey(int direction) {
    ToggleScan(direction < 0 ? SCAN_BACKWARD : SCAN_FORWARD);
}

void PlayerController::LeaveFullScreenKey() { ToggleFullScreen(); }

void PlayerController::SizeKey() { ToggleSize(); }

void PlayerController::FullScreenKey() { ToggleFullScreen(); }

void PlayerController::EmbeddingKey() { ToggleEmbedding(); }

void PlayerController::AskForVideo(uint32_t which) { PostToViewer(WM_HELPER_NAVIGATE, which, 0); }

void PlayerController::CaptureFrame() {
    if (fullScreen || m_playerState == PLAYER_CLOSED) return;
    const PlayerState remembered = m_playerState;
    if (m_playerState == PLAYER_RUNNING) {
        m_graph.Pause();
        m_playerState = PLAYER_PAUSED;
    }
    // Failures before the question end the capture silently, still paused.
    std::unique_ptr<FrameDecoder> decoder = m_host.OpenDecoder(mediaPath);
    if (!decoder) return;
    std::optional<DibPicture> picture;
    if (!seekable) {
        // Taken now, so the question box never ends up in the picture.
        picture = m_graph.WindowPicture();
        if (!picture) return;
    }
    const uint64_t generation = m_mediaGeneration;
    const bool yes = m_gate.With([this] { return m_host.Ask(CAPTURE_QUESTION_TEXT); });
    // The question runs the message loop: the video may have been closed or
    // replaced meanwhile, and then there is nothing left to capture.
    if (generation != m_mediaGeneration || m_playerState == PLAYER_CLOSED) return;
    if (yes) {
        std::error_code ignored;
        const std::string folder = FrameFolderOf(mediaPath);
        std::filesystem::create_directory(folder, ignored);
        // Writes that a killed writer left half done.
        RemoveStaleTemporaries(folder);
        const double position = m_graph.CurrentPosition();
        const std::string name = FrameFileNameOf(mediaPath, HundredthsOf(position));
        if (!std::filesystem::exists(name, ignored)) {
            if (seekable) picture = decoder->PictureAt(position);
            if (picture) {
                SwapRedBlue(picture->Pixels(), picture->width, picture->height);
                WriteJpegFrame(name, picture->Pixels(), picture->width, picture->height, 90);
            }
        }
        PostToViewer(WM_HELPER_FRAME_SAVED, 0, 0);
    }
    if (remembered == PLAYER_RUNNING) {
        m_graph.Run();
        m_playerState = PLAYER_RUNNING;
    }
}

void PlayerController::Navigate(uint32_t position, uint32_t carrier) {
    if (carrier != 0) {
        // A carrier that is gone carries no path: nothing to open.
        std::optional<std::string> path = m_host.WindowText(carrier);
        if (!path) return;
        if (m_playerState != PLAYER_CLOSED) CloseMedia();
        startSeconds = position * HUNDREDTH;
        mediaPath = std::move(*path);
        Open();
        return;
    }
    if (m_playerState == PLAYER_CLOSED) return;
    if (seekable) m_graph.SetPosition(position * HUNDREDTH);
    m_graph.Run();
    m_playerState = PLAYER_RUNNING;
    ShowCurrentPosition();
    if (embedded) PostToViewer(WM_HELPER_NAVIGATE, 0, 0);
}

void PlayerController::DisplayFromViewer(uint32_t what) {
    switch (what) {
        case 0:
            if (fullScreen) ToggleFullScreen();
            embedded = false;
            if (m_playerState == PLAYER_CLOSED || audioOnly) {
                m_host.SetOwnClientSize(AUDIO_WINDOW_WIDTH, AUDIO_WINDOW_HEIGHT);
            } else {
                m_graph.SetOwner(m_host.OwnWindow());
                SizeToVideo(1, 1);
            }
            halfSize = false;
            m_host.FocusOwnWindow();
            break;
        case 1:
            if (embedded && !fullScreen && !audioOnly) PlaceOverHost();
            break;
        case 2:
            ToggleFullScreen();
            break;
        default:
            break;
    }
}

void PlayerController::OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
    m_gate.OnMessage({message, wParam, lParam});
}

void PlayerController::HandleMessage(const BoxGate::Message& m) { HandleHelperMessage(m, *this); }

void PlayerController::ChangeRunState(RunStateRequest request) {
    switch (request) {
        case RunStateRequest::CLOSE:
            m_host.DestroyOwnWindow();
            break;
        case RunStateRequest::PAUSE:
            m_graph.Pause();
            break;
        case RunStateRequest::RESUME:
            ResumeIfRunning();
            break;
    }
}

void PlayerController::StopPlayback() {
    if (m_playerState != PLAYER_CLOSED) {
        m_graph.Pause();
        m_playerState = PLAYER_PAUSED;
    }
}

void PlayerController::Display(uint32_t what, uint32_t /*lParam*/) { DisplayFromViewer(what); }

void PlayerController::OnWindowResized(int /*width*/, int /*height*/) {
    if (!audioOnly && !embedded && !fullScreen) FitVideo();
}

void PlayerController::OnMinimized() {
    if (minimized) return;
    minimized = true;
    if (m_playerState != PLAYER_CLOSED) m_graph.Pause();
}

void PlayerController::OnRestored() {
    if (!minimized) return;
    minimized = false;
    ResumeIfRunning();
}

void PlayerController::OnHostResized() {
    if (embedded && !fullScreen && !audioOnly && m_playerState != PLAYER_CLOSED) PlaceOverHost();
}

void PlayerController::OnMaximizeRequest() { ToggleFullScreen(); }

void PlayerController::OnDestroy() { PostToViewer(WM_HELPER_RUNSTATE, 0, 0); }

}  // namespace tofra
