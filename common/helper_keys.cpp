// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/helper_keys.h"

#include "common/protocol.h"

namespace tofra {

HelperKey HelperKeyOf(uint32_t virtualKey, bool shiftHeld, bool fullScreen) {
    const uint32_t folded = virtualKey >= 0x61 && virtualKey <= 0x7A && virtualKey != vk::F1
                                ? virtualKey - 0x20
                                : virtualKey;
    switch (folded) {
        case vk::F1:
            return HelperKey::ABOUT;
        case vk::BACK:
            return HelperKey::STEP_BACK;
        case vk::RETURN:
            return HelperKey::STEP_FORWARD;
        case vk::SPACE:
            return HelperKey::TOGGLE_PLAY;
        case vk::PRIOR:
            return HelperKey::RUN_BACKWARD;
        case vk::NEXT:
            return HelperKey::RUN_FORWARD;
        case vk::ESCAPE:
            return fullScreen ? HelperKey::LEAVE_FULL_SCREEN : HelperKey::NONE;
        case vk::HOME:
            return shiftHeld && !fullScreen ? HelperKey::SIZE_TOGGLE
                                            : HelperKey::FULL_SCREEN_TOGGLE;
        case vk::END:
            return fullScreen ? HelperKey::NONE : HelperKey::EMBEDDING_TOGGLE;
        case vk::INSERT:
            return HelperKey::PREVIOUS_GROUP;
        case vk::DELETE_KEY:
            return HelperKey::NEXT_GROUP;
        case vk::Letter('M'):
            return HelperKey::MUTE;
        case vk::Letter('S'):
            return HelperKey::CAPTURE;
        default:
            return HelperKey::NONE;
    }
}

void HandleHelperKey(uint32_t virtualKey, bool shiftHeld, bool fullScreen,
                     HelperKeyActions& actions) {
    switch (HelperKeyOf(virtualKey, shiftHeld, fullScreen)) {
        case HelperKey::ABOUT:
            actions.ShowAboutBox();
            break;
        case HelperKey::STEP_BACK:
            actions.StepKey(-1);
            break;
        case HelperKey::STEP_FORWARD:
            actions.StepKey(1);
            break;
        case HelperKey::TOGGLE_PLAY:
            actions.PlayKey();
            break;
        case HelperKey::RUN_BACKWARD:
            actions.RunKey(-1);
            break;
        case HelperKey::RUN_FORWARD:
            actions.RunKey(1);
            break;
        case HelperKey::LEAVE_FULL_SCREEN:
            actions.LeaveFullScreenKey();
            break;
        case HelperKey::SIZE_TOGGLE:
            actions.SizeKey();
            break;
        case HelperKey::FULL_SCREEN_TOGGLE:
            actions.FullScreenKey();
            break;
        case HelperKey::EMBEDDING_TOGGLE:
            actions.EmbeddingKey();
            break;
        case HelperKey::PREVIOUS_GROUP:
            actions.AskForVideo(2);
            break;
        case HelperKey::NEXT_GROUP:
            actions.AskForVideo(1);
            break;
        case HelperKey::MUTE:
            actions.ToggleMute();
            break;
        case HelperKey::CAPTURE:
            actions.CaptureFrame();
            break;
        case HelperKey::NONE:
            break;
    }
}

}  // namespace tofra
