// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's side of playback: which helper plays the video behind the
// shown frame, its state in the viewer, the helpers' messages and the video
// meaning of a few buttons and window events. The main window only routes to
// it.
#pragma once

#include <cstdint>
#include <string>

#include "common/command_line.h"
#include "common/frame_names.h"
#include "viewer/core/command_ids.h"
#include "viewer/core/helper_video_host.h"

namespace tofra {

// "%d.%02d/%d.%02d" from WM_HELPER_TIME's parameters, with "N" after it
// when NOT_SEEKABLE_FLAG is set; the position divides as an unsigned number
// (without the flag), the duration as a signed one.
std::string HelperTimeText(uint32_t position, uint32_t duration);

// The picture rectangle after the preview size toggle: the old one's size
// doubled (new scale 2) or halved (new scale 4), centred in the preview
// (left edge previewLeft, right and bottom 4 pixels inside the window, top
// 32) or stretched to it when it no longer fits.
PixelRect ToggledPictureRect(const PixelRect& old, int previewLeft, int windowWidth,
                             int windowHeight, int newScale);

// How long a started helper may take to announce its window before the
// viewer stops waiting for it.
inline constexpr int HELPER_START_TIMEOUT_MS = 20000;

// GUI thread only. Window ids are X window ids, 0 = none.
class HelperVideo {
  public:
    explicit HelperVideo(HelperVideoHost& host) : m_host(host) {}
    HelperVideo(const HelperVideo&) = delete;
    HelperVideo& operator=(const HelperVideo&) = delete;

    // The play command ("再" / "停").
    void OnPlayCommand();
    // "Ｍ", "分" and "Ｓ" while the video is shown; false when the command is
    // not the video's now (the normal command runs instead).
    bool OnVideoCommand(int id);

    // A message posted to the main window by a helper.
    void OnMessage(uint32_t number, uint32_t wParam, uint32_t lParam);
    // A helper's window was destroyed without saying so: as if it had sent
    // WM_HELPER_RUNSTATE.
    void OnHelperWindowGone(WindowId window);
    // HELPER_START_TIMEOUT_MS after a helper was started: one that has not
    // announced its window yet is given up (it ended before it could, or
    // hangs), so that the commands and the close box come back.
    void OnHelperStartTimeout();

    // A key pressed in the folder tree: posted to the key target while the
    // video is shown (true), else the viewer's own (false).
    bool ForwardKey(uint32_t virtualKey);
    // A wheel turn over the tree while the video is shown: negative (toward
    // the user) moves to the next video, else to the previous one.
    void OnWheel(int delta);
    // The title bar's minimise box; then the window's restore.
    void OnMinimizeBox();
    void OnRestored();
    // The maximise box: true when the shown video took it (full screen).
    bool OnMaximizeBox();
    // After the preview size toggle resized the main window while the video
    // is shown; previewLeft 0 = preview closed.
    void AfterPreviewSizeToggle(int previewLeft, int windowWidth, int windowHeight, int newScale);
    // The main window goes: every known helper is told to quit.
    void OnViewerDestroyed();

    int DisplayState() const { return VideoDisplayState; }
    bool Shown() const { return VideoDisplayState == VIDEO_SHOWN; }
    bool EmbedVideo() const { return embedVideo != 0; }
    bool PlayerEmbedded() const { return playerEmbedded != 0; }
    bool BexmoEmbedded() const { return bexmoEmbedded != 0; }
    bool CurrentHelperIsBexmo() const { return currentHelperIsBexmo; }
    WindowId CurrentHelperWindow() const { return currentHelperWindow; }
    WindowId PlayerWindow() const { return playerWindow; }
    WindowId BexmoWindow() const { return bexmoWindow; }
    WindowId KeyTarget() const { return keyTarget; }
    const std::string& LastVideoPath() const { return lastVideoPath; }
    bool HelperStarting() const { return helperStarting; }
    bool FullScreenWanted() const { return fullScreenWanted; }
    bool RescanPending() const { return rescanPending; }
    bool HoldForMinimize() const { return holdForMinimize; }

  private:
    void OnHello(uint32_t wParam, uint32_t lParam);
    void OnNavigate(uint32_t wParam, uint32_t lParam);
    void OnFrameSaved();
    void OnRunState(uint32_t wParam);
    void OnDisplay(uint32_t wParam);
    void Forget(HelperKind kind);
    void NextOrPreviousVideo(bool next);
    void PutAway();
    // What a detach by either side does in the viewer, up to the moves.
    void LeaveEmbedding();
    void MoveWindowsApart();
    void SetVideoControls(bool video);
    void RereadIfPending();
    WindowId& WindowOf(HelperKind kind);
    int& LastEmbedFlagOf(HelperKind kind);
    HelperKind CurrentKind() const {
        return currentHelperIsBexmo ? HelperKind::BEXMO : HelperKind::PLAYER;
    }

    HelperVideoHost& m_host;
    // The last helper started did not announce itself in time.
    bool m_startGivenUp = false;

    int VideoDisplayState = VIDEO_NONE;
    int embedVideo = 1;
    int playerEmbedded = 1;
    int bexmoEmbedded = 1;
    bool currentHelperIsBexmo = false;
    WindowId currentHelperWindow = 0;
    WindowId playerWindow = 0;
    WindowId bexmoWindow = 0;
    WindowId keyTarget = 0;
    std::string lastVideoPath;
    bool helperStarting = false;
    bool fullScreenWanted = false;
    bool rescanPending = false;
    bool holdForMinimize = false;
};

}  // namespace tofra
