// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's playback messages as both helpers (player and bexmo) take
// them: which message asks for what, in one place.
#pragma once

#include <cstdint>

#include "common/box_gate.h"

namespace tofra {

// What WM_HELPER_RUNSTATE's wParam asks for.
enum class RunStateRequest { CLOSE, PAUSE, RESUME };

class HelperCommands {
  public:
    virtual ~HelperCommands() = default;
    virtual void Navigate(uint32_t position, uint32_t carrier) = 0;
    virtual void ChangeRunState(RunStateRequest request) = 0;
    virtual void StopPlayback() = 0;
    virtual void Display(uint32_t what, uint32_t lParam) = 0;
    virtual void CaptureFrame() = 0;
    virtual void ToggleMute() = 0;
    // WM_KEYDOWN: a key the viewer passes on.
    virtual void OnKey(uint32_t virtualKey) = 0;
};

// Carries out `message` when it is one of the playback messages (or
// WM_KEYDOWN); false for any other.
bool HandleHelperMessage(const BoxGate::Message& message, HelperCommands& commands);

}  // namespace tofra
