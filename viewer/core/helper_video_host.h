// SPDX-License-Identifier: GPL-3.0-or-later
// What the helper video's state machine needs of the main window, its
// controls and the desktop: the window implements it, tests replace it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/command_line.h"

namespace tofra {

// A rectangle in the main window's client coordinates; right and bottom lie
// just outside it.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// The picture the main window shows, as the play command reads it.
struct ShownPicture {
    std::string path;
    std::size_t videoPrefixLength = 0;  // 0: not a frame file
};

// All calls on the GUI thread.
class HelperVideoHost {
  public:
    virtual ~HelperVideoHost() = default;

    // Posts a protocol message to another program's window; lost when it is
    // gone.
    virtual void Post(WindowId window, uint32_t number, uint32_t wParam, uint32_t lParam) = 0;
    // Watches a helper's announced window: when it is destroyed the window
    // calls HelperVideo::OnHelperWindowGone, at once when it is gone already.
    virtual void WatchHelperWindow(WindowId window) = 0;
    // Starts a helper program from the viewer's folder. std::nullopt when it
    // started; otherwise why it could not (one line, for a person).
    virtual std::optional<std::string> StartHelper(const CommandLine& line) = 0;

    // Calls HelperVideo::OnHelperStartTimeout once, HELPER_START_TIMEOUT_MS
    // from now (again from now when it was already waiting).
    virtual void StartHelperTimeout() = 0;

    // The main window, `videoArea` and `pathCarrier` as X windows.
    virtual WindowId ViewerWindow() const = 0;
    virtual WindowId VideoAreaWindow() const = 0;
    virtual WindowId PathCarrierWindow() const = 0;
    // Sets `pathCarrier`'s window text; a message posted afterwards arrives
    // after it.
    virtual void SetPathCarrierText(const std::string& path) = 0;

    // The image list has pictures and no worker thread runs.
    virtual bool ListUsable() const = 0;
    // The shown picture; std::nullopt when none is.
    virtual std::optional<ShownPicture> Shown() const = 0;
    // The group jump to the next (forward) or previous video, passing over
    // pictures that are no frames, and showing the picture it lands on.
    virtual void JumpToVideo(bool forward) = 0;
    // Re-reads the folder keeping the shown frame selected (start mode 1 and
    // a rebuild of the image list).
    virtual void RereadFolder() = 0;
    // Draws the shown picture again when the preview is open.
    virtual void RedrawPicture() = 0;
    // The preview size toggle ("拡"/"縮").
    virtual void TogglePreviewSize() = 0;

    // The captions of 9102, 9106, 9105 and 9108: the video ones ("停", "分",
    // "Ｍ", "Ｓ") or the normal ones.
    virtual void SetVideoCaptions(bool video) = 0;
    virtual void SetCommandEnabled(int id, bool enabled) = 0;
    // The rectangle (window client coordinates) the shown picture covered
    // when it was last drawn; the preview size toggle sets it anew while the
    // video is shown.
    virtual PixelRect PictureRect() const = 0;
    virtual void SetPictureRect(const PixelRect& rect) = 0;
    // Moves `videoArea` onto the rectangle, shown or hidden as it is.
    virtual void PlaceVideoArea(const PixelRect& rect) = 0;
    // Shows or hides `videoArea` and `timeLabel` together.
    virtual void ShowVideoArea(bool shown) = 0;
    virtual void SetTimeText(const std::string& text) = 0;
    // One line on stderr and in the status line.
    virtual void ReportProblem(const std::string& text) = 0;
    // Gives the keyboard focus back to the main window.
    virtual void FocusViewer() = 0;

    // Moves the main window, keeping its size, so that its bottom-right corner
    // lies 24 pixels above the bottom-right corner of the desktop.
    virtual void MoveViewerToBottomRight() = 0;
    // Moves another program's top-level window to the screen's top-left
    // corner, keeping its size, and brings it to the foreground.
    virtual void MoveToTopLeftAndRaise(WindowId window) = 0;
};

}  // namespace tofra
