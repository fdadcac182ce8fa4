// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's state besides the image list: the persisted settings, the
// behaviour bits, the folders and where the helper programs are.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/core/viewer_settings.h"

namespace tofra {

// One per process: ViewerApp fills it before any window exists, lends it to
// the windows and dialogs, and writes the settings back from it after the
// main window has closed. GUI thread only; a worker is given copies of what
// it reads (the folder to scan, the grouping options), never the context.
struct ViewerContext {
    ViewerSettings viewerSettings;
    uint32_t viewerFlags = FLAG_ROTATE_FULLSCREEN | FLAG_NO_SAME_VIDEO_SIMILARITY;
    // The folder selected in the tree (line 12 of the settings file).
    std::string currentFolder;
    // The executable's folder with a trailing "/", where the helpers are.
    std::string exeDirectory;
    // The name search dialog's box "フォルダ名も含める": false at start, never
    // stored.
    bool searchIncludesFolders = false;
    // The re-sort dialog's last choice: 0 all pictures, 1 those similar to
    // the one shown.
    int resortMode = 0;

    bool SubfoldersOn() const { return (viewerFlags & FLAG_SUBFOLDERS) != 0; }
};

}  // namespace tofra
