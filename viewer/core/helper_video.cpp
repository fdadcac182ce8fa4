// SPDX-License-Identifier: GPL-3.0-or-later
// The helper video's state machine.
#include "viewer/core/helper_video.h"

#include <cstdio>
#include <optional>

#include "common/protocol.h"
#include "viewer/core/video_lookup.h"

namespace tofra {

namespace {

// Off while a helper starts, back when it reports its first video.
constexpr int STARTING_DISABLED[] = {CMD_PREVIEW,         CMD_END,        CMD_PLAY,
                                     CMD_SOURCE_VIDEO,    CMD_SIMILARITY, CMD_NAME_SEARCH,
                                     CMD_STARTUP_PROGRAM, CMD_DELETE,     CMD_PREVIEW_SIZE,
                                     CMD_SAMPLING,        CMD_SETTINGS};
constexpr int STARTED_ENABLED[] = {
    CMD_PLAY,   CMD_END,          CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_STARTUP_PROGRAM,
    CMD_DELETE, CMD_PREVIEW_SIZE, CMD_SETTINGS};
// Off while the video is shown embedded.
constexpr int EMBEDDED_DISABLED[] = {CMD_PREVIEW, CMD_SAMPLING, CMD_SOURCE_VIDEO};

}  // namespace

std::string HelperTimeText(uint32_t position, uint32_t duration) {
    const uint32_t where = position & ~NOT_SEEKABLE_FLAG;
    const auto length = static_cast<int32_t>(duration);
    // Integers only: no locale reaches these conversions.
    char text[48];
    std::snprintf(text, sizeof text, "%u.%02u/%d.%02d%s", where / 100, where % 100, length / 100,
                  length % 100, (position & NOT_SEEKABLE_FLAG) != 0 ? "N" : "");
    return text;
}

PixelRect ToggledPictureRect(const PixelRect& old, int previewLeft, int windowWidth,
                             int windowHeight, int newScale) {
    const int left = previewLeft;
    const int right = windowWidth - 4;
    const int bottom = windowHeight - 4;
    int width = old.Width();
    int height = old.Height();
    if (newScale == 2) {
        width *= 2;
        height *= 2;
    } else if (newScale == 4) {
        width /= 2;
        height /= 2;
    }
    PixelRect rect;
    if (width < right - left) {
        rect.left = (left + right - width) / 2;
        rect.right = rect.left + width;
    } else {
        rect.left = left;
        rect.right = right;
    }
    if (height < bottom - 32) {
        rect.top = (bottom + 32 - height) / 2;
        rect.bottom = rect.top + height;
    } else {
        rect.top = 32;
        rect.bottom = bottom;
    }
    return rect;
}

WindowId& HelperVideo::WindowOf(HelperKind kind) {
    return kind == HelperKind::BEXMO ? bexmoWindow : playerWindow;
}

int& HelperVideo::LastEmbedFlagOf(HelperKind kind) {
    return kind == HelperKind::BEXMO ? bexmoEmbedded : playerEmbedded;
}

void HelperVideo::SetVideoControls(bool video) {
    m_host.SetVideoCaptions(video);
    for (int id : EMBEDDED_DISABLED) m_host.SetCommandEnabled(id, !video);
}

void HelperVideo::RereadIfPending() {
    if (!rescanPending) return;
    rescanPending = false;
    m_host.RereadFolder();
}

void HelperVideo::OnPlayCommand() {
    if (VideoDisplayState == VIDEO_SHOWN) {
        m_host.Post(currentHelperWindow, WM_HELPER_STOP, 0, 0);
        PutAway();
        return;
    }
    if (!m_host.ListUsable()) return;
    const std::optional<ShownPicture> shown = m_host.Shown();
    if (!shown || shown->videoPrefixLength == 0) return;
    const std::optional<FrameVideo> frame = VideoOfFrame(shown->path, shown->videoPrefixLength);
    if (!frame) return;
    // Frame sets made on a system that ignores letter case may name their
    // video in another case than the file has here.
    const std::string videoPath = VideoPathOnDisk(frame->videoPath);

    const HelperKind kind = frame->helper;
    const HelperKind other = kind == HelperKind::BEXMO ? HelperKind::PLAYER : HelperKind::BEXMO;
    const bool running = WindowOf(kind) != 0;
    if (running) currentHelperWindow = WindowOf(kind);
    bool detach = false;
    if (currentHelperIsBexmo != (kind == HelperKind::BEXMO)) {
        if (WindowOf(other) != 0) {
            m_host.Post(WindowOf(other), WM_HELPER_RUNSTATE, 0, 0);
            WindowOf(other) = 0;
        }
        detach = embedVideo == 0 && running && LastEmbedFlagOf(kind) == 1;
    }
    currentHelperIsBexmo = kind == HelperKind::BEXMO;

    if (running) {
        if (VideoDisplayState == VIDEO_PUT_AWAY) {
            VideoDisplayState = VIDEO_SHOWN;
            if (embedVideo == 1) {
                SetVideoControls(true);
                m_host.PlaceVideoArea(m_host.PictureRect());
            }
        }
        uint32_t carrier = 0;
        if (videoPath != lastVideoPath) {
            lastVideoPath = videoPath;
            m_host.SetPathCarrierText(lastVideoPath);
            carrier = m_host.PathCarrierWindow();
        }
        m_host.Post(currentHelperWindow, WM_HELPER_NAVIGATE, static_cast<uint32_t>(frame->position),
                    carrier);
        LastEmbedFlagOf(kind) = embedVideo;
        if (detach) m_host.Post(currentHelperWindow, WM_HELPER_DISPLAY, 0, 0);
    } else {
        const CommandLine line =
            BuildPlayCommandLine(kind, videoPath, frame->position, m_host.ViewerWindow(),
                                 m_host.VideoAreaWindow(), embedVideo == 1);
        if (const std::optional<std::string> failure = m_host.StartHelper(line)) {
            // Without a word the user could not tell why nothing plays.
            m_host.ReportProblem(*failure);
            m_host.FocusViewer();
            return;
        }
        lastVideoPath = videoPath;
        LastEmbedFlagOf(kind) = embedVideo;
        if (embedVideo == 1) {
            VideoDisplayState = VIDEO_SHOWN;
            m_host.PlaceVideoArea(m_host.PictureRect());
        }
        for (int id : STARTING_DISABLED) m_host.SetCommandEnabled(id, false);
        helperStarting = true;
        m_startGivenUp = false;
        m_host.StartHelperTimeout();
    }
    m_host.FocusViewer();
}

bool HelperVideo::OnVideoCommand(int id) {
    if (id != CMD_SIMILARITY && id != CMD_DELETE && id != CMD_NAME_SEARCH) return false;
    if (VideoDisplayState != VIDEO_SHOWN) return false;
    if (id == CMD_DELETE) {
        embedVideo = 0;
        LastEmbedFlagOf(CurrentKind()) = 0;
        m_host.Post(currentHelperWindow, WM_HELPER_DISPLAY, 0, 0);
        LeaveEmbedding();
        MoveWindowsApart();
        m_host.RedrawPicture();
        m_host.FocusViewer();
        return true;
    }
    if (m_host.ListUsable()) {
        m_host.Post(currentHelperWindow, id == CMD_SIMILARITY ? WM_HELPER_MUTE : WM_HELPER_CAPTURE,
                    0, 0);
    }
    return true;
}

void HelperVideo::OnMessage(uint32_t number, uint32_t wParam, uint32_t lParam) {
    switch (number) {
        case WM_HELPER_HELLO:
            OnHello(wParam, lParam);
            break;
        case WM_HELPER_NAVIGATE:
            OnNavigate(wParam, lParam);
            break;
        case WM_HELPER_FRAME_SAVED:
            OnFrameSaved();
            break;
        case WM_HELPER_RUNSTATE:
            OnRunState(wParam);
            break;
        case WM_HELPER_STOP:
            // Only a video that is shown can be put away; a late end report
            // of one already put away changes nothing.
            if (VideoDisplayState == VIDEO_SHOWN) PutAway();
            break;
        case WM_HELPER_DISPLAY:
            OnDisplay(wParam);
            break;
        case WM_HELPER_TIME:
            m_host.SetTimeText(HelperTimeText(wParam, lParam));
            break;
        default:
            break;
    }
}

void HelperVideo::OnHello(uint32_t wParam, uint32_t lParam) {
    if (lParam != 0) {
        // Only bexmo names an input window of its own.
        if (currentHelperIsBexmo) keyTarget = lParam;
        return;
    }
    if (wParam != 0) {
        // A helper the viewer stopped waiting for goes again.
        if (m_startGivenUp) {
            m_startGivenUp = false;
            m_host.Post(wParam, WM_HELPER_RUNSTATE, 0, 0);
            return;
        }
        currentHelperWindow = wParam;
        if (currentHelperIsBexmo) {
            bexmoWindow = wParam;
        } else {
            playerWindow = wParam;
            keyTarget = wParam;
        }
        // A helper that dies without its farewell must not hold the picture
        // area (or the close box, while it starts) for ever.
        m_host.WatchHelperWindow(wParam);
        return;
    }
    // The video area shows only while the viewer holds the video shown: an
    // announcement crossing a put-away must not cover the pictures.
    if (!currentHelperIsBexmo && VideoDisplayState == VIDEO_SHOWN) {
        m_host.ShowVideoArea(true);
        m_host.FocusViewer();
    }
}

void HelperVideo::OnNavigate(uint32_t wParam, uint32_t lParam) {
    if (wParam == 1 || wParam == 2) {
        NextOrPreviousVideo(wParam == 1);
        return;
    }
    if (wParam != 0) return;
    if (embedVideo == 1) {
        if (VideoDisplayState == VIDEO_SHOWN) {
            m_host.ShowVideoArea(true);
            SetVideoControls(true);
        }
    } else {
        for (int id : EMBEDDED_DISABLED) m_host.SetCommandEnabled(id, true);
    }
    for (int id : STARTED_ENABLED) m_host.SetCommandEnabled(id, true);
    helperStarting = false;
    if (lParam != 0) {
        m_host.Post(currentHelperWindow, WM_HELPER_RUNSTATE, 0, 0);
        PutAway();
    } else if (fullScreenWanted) {
        m_host.Post(currentHelperWindow, WM_HELPER_DISPLAY, 2, 0);
    }
}

void HelperVideo::NextOrPreviousVideo(bool next) {
    if (embedVideo == 1) {
        if (VideoDisplayState != VIDEO_SHOWN) return;
        OnPlayCommand();
    }
    m_host.JumpToVideo(next);
    OnPlayCommand();
}

void HelperVideo::OnWheel(int delta) {
    if (VideoDisplayState != VIDEO_SHOWN) return;
    NextOrPreviousVideo(delta < 0);
}

void HelperVideo::OnFrameSaved() {
    if (VideoDisplayState == VIDEO_SHOWN) {
        rescanPending = true;
    } else {
        m_host.RereadFolder();
    }
}

void HelperVideo::Forget(HelperKind kind) {
    WindowId& window = WindowOf(kind);
    if (window == 0) return;
    window = 0;
    embedVideo = 1;
    if (playerWindow != 0 || bexmoWindow != 0) return;
    // The last helper is gone: the buttons must not keep the video's
    // meanings ("分" would delete the shown file), nor stay off after a
    // helper that ended while starting.
    if (VideoDisplayState == VIDEO_SHOWN) {
        SetVideoControls(false);
        m_host.ShowVideoArea(false);
        RereadIfPending();
    }
    if (helperStarting) {
        helperStarting = false;
        for (int id : STARTING_DISABLED) m_host.SetCommandEnabled(id, true);
    }
    VideoDisplayState = VIDEO_NONE;
    currentHelperWindow = 0;
}

void HelperVideo::OnRunState(uint32_t wParam) {
    Forget(wParam == 0 ? HelperKind::PLAYER : HelperKind::BEXMO);
}

void HelperVideo::OnHelperStartTimeout() {
    if (!helperStarting || WindowOf(CurrentKind()) != 0) return;
    helperStarting = false;
    m_startGivenUp = true;
    for (int id : STARTING_DISABLED) m_host.SetCommandEnabled(id, true);
    if (playerWindow == 0 && bexmoWindow == 0) {
        VideoDisplayState = VIDEO_NONE;
        currentHelperWindow = 0;
    }
    m_host.ReportProblem(std::string(currentHelperIsBexmo ? BEXMO_PROGRAM : PLAYER_PROGRAM) +
                         " から応答がありません");
    m_host.FocusViewer();
}

void HelperVideo::OnHelperWindowGone(WindowId window) {
    if (window == 0) return;
    if (window == playerWindow) Forget(HelperKind::PLAYER);
    if (window == bexmoWindow) Forget(HelperKind::BEXMO);
}

void HelperVideo::PutAway() {
    SetVideoControls(false);
    m_host.ShowVideoArea(false);
    VideoDisplayState = VIDEO_PUT_AWAY;
    if (rescanPending) {
        rescanPending = false;
        m_host.RereadFolder();
    } else {
        m_host.RedrawPicture();
    }
    m_host.FocusViewer();
}

void HelperVideo::LeaveEmbedding() {
    SetVideoControls(false);
    m_host.ShowVideoArea(false);
    VideoDisplayState = VIDEO_NONE;
    RereadIfPending();
}

void HelperVideo::MoveWindowsApart() {
    m_host.MoveViewerToBottomRight();
    m_host.MoveToTopLeftAndRaise(currentHelperWindow);
}

void HelperVideo::OnDisplay(uint32_t wParam) {
    switch (wParam) {
        case 0:
            embedVideo = 0;
            LastEmbedFlagOf(CurrentKind()) = 0;
            LeaveEmbedding();
            MoveWindowsApart();
            break;
        case 1:
            embedVideo = 1;
            LastEmbedFlagOf(CurrentKind()) = 1;
            VideoDisplayState = VIDEO_SHOWN;
            SetVideoControls(true);
            m_host.ShowVideoArea(true);
            m_host.FocusViewer();
            break;
        case 2:
            m_host.TogglePreviewSize();
            break;
        default:
            fullScreenWanted = false;
            break;
    }
}

bool HelperVideo::ForwardKey(uint32_t virtualKey) {
    if (VideoDisplayState != VIDEO_SHOWN) return false;
    m_host.Post(keyTarget, WM_KEYDOWN, virtualKey, 0);
    return true;
}

void HelperVideo::OnMinimizeBox() {
    if (currentHelperWindow == 0) return;
    holdForMinimize = true;
    m_host.Post(currentHelperWindow, WM_HELPER_RUNSTATE, 1, 0);
}

void HelperVideo::OnRestored() {
    if (!holdForMinimize) return;
    holdForMinimize = false;
    m_host.Post(currentHelperWindow, WM_HELPER_RUNSTATE, 2, 0);
}

bool HelperVideo::OnMaximizeBox() {
    if (VideoDisplayState != VIDEO_SHOWN) return false;
    fullScreenWanted = true;
    m_host.Post(currentHelperWindow, WM_HELPER_DISPLAY, 2, 0);
    return true;
}

void HelperVideo::AfterPreviewSizeToggle(int previewLeft, int windowWidth, int windowHeight,
                                         int newScale) {
    if (VideoDisplayState != VIDEO_SHOWN) return;
    if (previewLeft != 0) {
        m_host.SetPictureRect(ToggledPictureRect(m_host.PictureRect(), previewLeft, windowWidth,
                                                 windowHeight, newScale));
    }
    m_host.PlaceVideoArea(m_host.PictureRect());
    m_host.Post(currentHelperWindow, WM_HELPER_DISPLAY, 1, 0);
    m_host.FocusViewer();
}

void HelperVideo::OnViewerDestroyed() {
    if (bexmoWindow != 0) m_host.Post(bexmoWindow, WM_HELPER_RUNSTATE, 0, 0);
    if (playerWindow != 0) m_host.Post(playerWindow, WM_HELPER_RUNSTATE, 0, 0);
}

}  // namespace tofra
