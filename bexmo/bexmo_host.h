// SPDX-License-Identifier: GPL-3.0-or-later
// What bexmo's state machine needs of its dialog window and of the desktop:
// the Qt dialog implements it, tests replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/media/playback_graph.h"

namespace tofra {

class BexmoHost {
  public:
    virtual ~BexmoHost() = default;

    // Posts a message to any window (our own included); lost when it is gone.
    virtual void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
    // Runs `task` from the event loop, once the handler running now has
    // returned.
    virtual void Later(std::function<void()> task) = 0;
    // The four boxes below run a nested event loop until they are closed.
    // A box with a stop icon titled "Bexmo".
    virtual void ShowStop(const std::string& text) = 0;
    // A question box titled "Tofra Bexmo" with Yes and No, modal and on top;
    // true = Yes.
    virtual bool Ask(const std::string& text) = 0;
    virtual void ShowAbout() = 0;
    // The RealMedia file chooser; nullopt when it was cancelled.
    virtual std::optional<std::string> ChooseFile() = 0;

    // The dialog's own window.
    virtual uint32_t OwnWindow() const = 0;
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;
    // Top-most, with this client size; at the screen's top-left corner when
    // asked, else where it is. Shows the dialog unless `show` is false.
    virtual void SizeDialog(int width, int height, bool toCorner, bool show) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // Posts the dialog's close: it is destroyed from the event loop, and the
    // program ends.
    virtual void CloseDialog() = 0;

    // The client size of another program's window; nullopt when it is gone.
    virtual std::optional<VideoSize> ClientSizeOf(uint32_t window) = 0;
    virtual std::optional<std::string> WindowText(uint32_t window) = 0;

    // The dialog without caption covering the screen, on top, the cursor
    // hidden; the screen's size.
    virtual VideoSize EnterFullScreen() = 0;
    // The caption and the remembered place back, the cursor shown.
    virtual void LeaveFullScreen() = 0;

    // The continuous-seek timer, 200 ms.
    virtual void StartSeekTimer() = 0;
    virtual void StopSeekTimer() = 0;
    // Shift as the program's own keyboard state has it now.
    virtual bool ShiftHeld() const = 0;
    // Keyboard focus to the dialog, which takes the image window's keys.
    virtual void FocusImageWindow() = 0;
};

}  // namespace tofra
