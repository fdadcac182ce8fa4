// The seam between the main window and the list commands.
#include "viewer/ui/list_commands.h"

#include <memory>

#include "common/protocol.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/messages.h"
#include "viewer/core/image_list.h"
#include "viewer/core/name_search.h"
#include "viewer/ui/file_operations.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/settings_dialog.h"
#include "viewer/ui/similarity_sort.h"

namespace tofra {

namespace {

// While a helper's video is shown, "類" mutes it and "検" has it capture the
// frame on screen.
void PostToShownHelper(const MainWindow& window, uint32_t message) {
    if (window.currentHelperWindow == 0) return;
    if (const std::unique_ptr<x11::Connection> connection = x11::QtConnection()) {
        x11::PostMessage(*connection, window.currentHelperWindow, message, 0, 0);
    }
}

}  // namespace

void BindListCommands(MainWindow& window) {
    const auto showCurrent = [&window] { window.LoadAndShowCurrent(); };
    window.BindCommand(CMD_SIMILARITY, [&window, showCurrent] {
        if (imageTable.Empty()) return;
        if (window.HelperVideoShown()) return PostToShownHelper(window, WM_HELPER_MUTE);
        OnSimilaritySort(&window, window, window.workerState, showCurrent);
    });
    window.BindCommand(CMD_NAME_SEARCH, [&window, showCurrent] {
        if (imageTable.Empty()) return;
        if (window.HelperVideoShown()) return PostToShownHelper(window, WM_HELPER_CAPTURE);
        OnNameSearch(&window, showCurrent);
    });
    window.BindCommand(CMD_DELETE, [&window, showCurrent] {
        if (window.HelperVideoShown()) return;
        OnDeleteToRecycleBin(&window, window.PreviewOpen(), showCurrent);
    });
    window.BindCommand(CMD_SOURCE_VIDEO, [&window] { OnOpenSourceVideo(window.workerState != 0); });
    window.BindCommand(CMD_STARTUP_PROGRAM,
                       [&window] { OnRunStartupProgram(window.PreviewOpen()); });
    window.BindCommand(CMD_SETTINGS, [&window] { OnSettings(&window); });
    window.BindDerivedTablesRelease([] {
        similarityTables.Release();
        nameSearch.Reset();
    });
}

}  // namespace tofra
