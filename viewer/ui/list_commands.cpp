// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the main window and the list commands.
#include "viewer/ui/list_commands.h"

#include "viewer/core/image_list_host.h"
#include "viewer/ui/file_operations.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/settings_dialog.h"
#include "viewer/ui/similarity_sort.h"
#include "viewer/ui/video_sampling_dialog.h"

namespace tofra {

namespace {

// The commands that need the list do nothing while a worker holds it (their
// buttons are off then) or when it is empty.
bool ListReady(MainWindow& window) { return window.WorkerState() == 0 && !window.List().Empty(); }

}  // namespace

void BindListCommands(MainWindow& window) {
    const auto showCurrent = [&window] { window.LoadAndShowCurrent(); };
    window.BindCommand(CMD_SIMILARITY, [&window, showCurrent] {
        // A second "中" while the window closes after the worker only asks
        // the worker to stop again.
        if (window.WorkerState() == 0 && window.List().Empty()) return;
        OnSimilaritySort(&window, window, window.Worker(), window.Lists(), window.Context(),
                         window.WorkerState(), showCurrent);
    });
    window.BindCommand(CMD_NAME_SEARCH, [&window, showCurrent] {
        if (!ListReady(window)) return;
        OnNameSearch(&window, window.Context(), window.List(), showCurrent);
    });
    window.BindCommand(CMD_DELETE, [&window, showCurrent] {
        if (!ListReady(window)) return;
        OnDeleteToRecycleBin(&window, window.List(), window.PreviewOpen(), showCurrent,
                             [&window](const QString& text) { window.SayInStatusLine(text); });
    });
    window.BindCommand(CMD_SOURCE_VIDEO, [&window] {
        if (ListReady(window)) OnOpenSourceVideo(window.List());
    });
    window.BindCommand(CMD_STARTUP_PROGRAM, [&window] {
        if (window.WorkerState() != 0) return;
        OnRunStartupProgram(window.Context(), window.List(), window.PreviewOpen());
    });
    window.BindCommand(CMD_SETTINGS, [&window] { OnSettings(&window, window.Context()); });
    window.BindCommand(CMD_SAMPLING, [&window] {
        if (window.WorkerState() != 0) return;
        if (OnVideoSampling(&window, window.Context(), window.Messages())) {
            RebuildImageList(window.Lists(), window.Context(), window, window.Worker());
        }
    });
}

}  // namespace tofra
