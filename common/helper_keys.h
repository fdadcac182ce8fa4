// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of both helpers (player and bexmo): what each one asks for, in
// one table. Each helper carries out the request in its own way.
#pragma once

#include <cstdint>

namespace tofra {

enum class HelperKey {
    NONE,
    ABOUT,               // F1
    STEP_BACK,           // Backspace
    STEP_FORWARD,        // Enter
    TOGGLE_PLAY,         // Space
    RUN_BACKWARD,        // Page Up
    RUN_FORWARD,         // Page Down
    LEAVE_FULL_SCREEN,   // Escape in full screen
    SIZE_TOGGLE,         // Shift+Home outside full screen
    FULL_SCREEN_TOGGLE,  // Home
    EMBEDDING_TOGGLE,    // End outside full screen
    PREVIOUS_GROUP,      // Insert: the viewer's previous video
    NEXT_GROUP,          // Delete: the viewer's next video
    MUTE,                // M
    CAPTURE,             // S
};

// `virtualKey` as the old platform's code. A letter also answers to the code
// 32 above it, as if the code were a character folded to upper case: keypad
// minus is M and F4 is S.
HelperKey HelperKeyOf(uint32_t virtualKey, bool shiftHeld, bool fullScreen);

// What a helper does for each request of the table.
class HelperKeyActions {
  public:
    virtual ~HelperKeyActions() = default;
    virtual void ShowAboutBox() = 0;
    // direction: -1 back, 1 forward.
    virtual void StepKey(int direction) = 0;
    virtual void PlayKey() = 0;
    virtual void RunKey(int direction) = 0;
    virtual void LeaveFullScreenKey() = 0;
    virtual void SizeKey() = 0;
    virtual void FullScreenKey() = 0;
    virtual void EmbeddingKey() = 0;
    // Posts WM_HELPER_NAVIGATE `which` to the viewer: 1 the next video, 2 the
    // previous one.
    virtual void AskForVideo(uint32_t which) = 0;
    virtual void ToggleMute() = 0;
    virtual void CaptureFrame() = 0;
};

// HelperKeyOf carried out by `actions`.
void HandleHelperKey(uint32_t virtualKey, bool shiftHeld, bool fullScreen,
                     HelperKeyActions& actions);

}  // namespace tofra
