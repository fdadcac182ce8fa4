// The seam between the main window and the list commands.
#include "viewer/ui/list_commands.h"

#include "common/protocol.h"
#include "viewer/ui/file_operations.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/settings_dialog.h"
#include "viewer/ui/similarity_sort.h"

namespace tofra {

namespace {

// The commands that need the list do nothing while a worker holds it (their
// buttons are off then) or when it is empty.
bool ListReady(MainWindow& window) { return window.WorkerState() == 0 && !window.List().Empty(); }

}  // namespace

void BindListCommands(MainWindow& window) {
    const auto showCurrent = [&window] { window.LoadAndShowCurrent(); };
    // While a helper's video is shown, "類" mutes it and "検" has it capture
    // the frame on screen.
    const auto postToShownHelper = [&window](uint32_t message) {
        window.PostToHelper(window.Helpers().currentHelperWindow, message, 0);
    };
    window.BindCommand(CMD_SIMILARITY, [&window, showCurrent, postToShownHelper] {
        // A second "中" while the window closes after the worker only asks
        // the worker to stop again.
        if (window.WorkerState() == 0 && window.List().Empty()) return;
        if (window.HelperVideoShown()) return postToShownHelper(WM_HELPER_MUTE);
        OnSimilaritySort(&window, window, window.Worker(), window.Lists(), window.Context(),
                         window.WorkerState(), showCurrent);
    });
    window.BindCommand(CMD_NAME_SEARCH, [&window, showCurrent, postToShownHelper] {
        if (!ListReady(window)) return;
        if (window.HelperVideoShown()) return postToShownHelper(WM_HELPER_CAPTURE);
        OnNameSearch(&window, window.Context(), window.List(), showCurrent);
    });
    window.BindCommand(CMD_DELETE, [&window, showCurrent] {
        if (window.HelperVideoShown() || !ListReady(window)) return;
        OnDeleteToRecycleBin(&window, window.List(), window.PreviewOpen(), showCurrent);
    });
    window.BindCommand(CMD_SOURCE_VIDEO, [&window] {
        if (ListReady(window)) OnOpenSourceVideo(window.List());
    });
    window.BindCommand(CMD_STARTUP_PROGRAM, [&window] {
        if (window.WorkerState() != 0) return;
        OnRunStartupProgram(window.Context(), window.List(), window.PreviewOpen());
    });
    window.BindCommand(CMD_SETTINGS, [&window] { OnSettings(&window, window.Context()); });
}

}  // namespace tofra
