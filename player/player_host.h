// SPDX-License-Identifier: GPL-3.0-or-later
// What the player's state machine needs of its windows and of the desktop:
// the Qt window implements it, tests replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/playback_graph.h"

namespace tofra {

// Decodes pictures of one file afresh, independent of the playing graph.
class FrameDecoder {
  public:
    virtual ~FrameDecoder() = default;
    // The picture shown at that time, at the video's native size.
    virtual std::optional<DibPicture> PictureAt(double seconds) = 0;
};

class PlayerHost {
  public:
    virtual ~PlayerHost() = default;

    // Posts a message to another program's window; lost when it is gone.
    virtual void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
    // The four boxes below run a nested event loop until they are closed.
    // A warning box titled "Tofra Player"; returns when it is closed.
    virtual void ShowError(const std::string& text) = 0;
    // A question box with Yes and No, owned by the player's window; true = Yes.
    virtual bool Ask(const std::string& text) = 0;
    virtual void ShowAbout() = 0;
    // The open-file dialog; nullopt when it was cancelled.
    virtual std::optional<std::string> ChooseFile() = 0;

    // The player's own top-level window.
    virtual uint32_t OwnWindow() const = 0;
    virtual void ShowOwnWindow() = 0;
    virtual void HideOwnWindow() = 0;
    virtual void FocusOwnWindow() = 0;
    // Resizes the client area without moving the window, and shows it.
    virtual void SetOwnClientSize(int width, int height) = 0;
    virtual VideoSize OwnClientSize() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // Destroys the own window; the program then ends.
    virtual void DestroyOwnWindow() = 0;

    // The client size of another program's window; nullopt when it is gone.
    virtual std::optional<VideoSize> ClientSizeOf(uint32_t window) = 0;
    virtual std::optional<std::string> WindowText(uint32_t window) = 0;

    // A top-level window covering the screen, shown over everything; its id.
    virtual uint32_t EnterFullScreen() = 0;
    virtual VideoSize FullScreenSize() const = 0;
    virtual void LeaveFullScreen() = 0;

    // The 200-millisecond position timer.
    virtual void StartTimer() = 0;
    // Shift as the program's own keyboard state has it now.
    virtual bool ShiftHeld() const = 0;

    // Runs `task` from the event loop, once the handler running now has
    // returned.
    virtual void Later(std::function<void()> task) = 0;

    // nullptr when the file has no video stream the decoder can use.
    virtual std::unique_ptr<FrameDecoder> OpenDecoder(const std::string& path) = 0;
};

}  // namespace tofra
