// The seam between the main window and the list commands.
#include "viewer/list_commands.h"

#include "viewer/file_operations.h"
#include "viewer/main_window.h"
#include "viewer/name_search.h"
#include "viewer/name_search_dialog.h"
#include "viewer/settings_dialog.h"
#include "viewer/similarity_sort.h"

namespace tofra {

void BindListCommands(MainWindow& window) {
    const auto showCurrent = [&window] { window.LoadAndShowCurrent(); };
    window.BindCommand(CMD_SIMILARITY, [&window, showCurrent] {
        if (window.HelperVideoShown()) return;
        OnSimilaritySort(&window, window, window.workerState, showCurrent);
    });
    window.BindCommand(CMD_NAME_SEARCH, [&window, showCurrent] {
        if (window.HelperVideoShown()) return;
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
