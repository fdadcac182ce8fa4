// The video helpers (player, bexmo) as the main window knows them: by the
// windows they announce, and the hold the shown video has on the picture
// area. Kept by player launching; window ids are X window ids, 0 = none.
#pragma once

#include <cstdint>

namespace tofra {

// The helper video's hold on the picture area.
enum VideoDisplayStateValue { VIDEO_NONE = 0, VIDEO_SHOWN = 1, VIDEO_PUT_AWAY = 2 };

// GUI thread only.
struct HelperWindows {
    int VideoDisplayState = VIDEO_NONE;
    uint32_t keyTarget = 0;  // where keys typed over the shown video go
    uint32_t currentHelperWindow = 0;
    uint32_t playerWindow = 0;
    uint32_t bexmoWindow = 0;
    bool helperStarting = false;  // no closing while a helper is being started
    bool holdForMinimize = false;
    bool fullScreenWanted = false;
};

}  // namespace tofra
