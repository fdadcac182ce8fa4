// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands on the shown picture's file: to the trash, open
// its source video, hand it (or the folder) to the external program.
// Main-window thread; each returns with nothing more to do but giving the
// focus back.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"

class QWidget;

namespace tofra {

// The video whose frames fill the frame folder of `framePath`: the parent of
// the frame folder and the video's file name. nullopt for a picture that is
// not a frame file or whose frame folder has no parent.
std::optional<std::string> SourceVideoOf(const std::string& framePath);

// Command "削" (preview open and pictures listed, else nothing): after the
// question "ごみ箱に移動しますか？" answered Yes, moves currentImagePath to the
// trash, marks the picture unusable for later groupings when an order and
// signatures exist, and calls showCurrent, which now shows the load failure
// (the entry stays in the list). A move that fails leaves the picture as it
// was, says why on stderr and, after showCurrent, through sayInStatusLine.
void OnDeleteToRecycleBin(QWidget* window, ImageList& list, bool previewOpen,
                          const std::function<void()>& showCurrent,
                          const std::function<void(const QString&)>& sayInStatusLine);

// Command "動" (pictures listed; never while a worker holds the list): opens
// the source video of currentImagePath with the desktop's default
// application. Nothing is reported when it is missing or cannot be opened.
void OnOpenSourceVideo(const ImageList& list);

// Command "起": starts viewerSettings.startupProgram with currentImagePath
// when the preview is open and pictures are listed, else with currentFolder
// when one is selected, else nothing. Nothing is reported when the program
// cannot start.
void OnRunStartupProgram(const ViewerContext& context, const ImageList& list, bool previewOpen);

}  // namespace tofra
