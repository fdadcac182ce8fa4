// The seam between the main window and the list commands.
#include "viewer/ui/list_commands.h"

#include "viewer/core/image_list.h"
#include "viewer/core/name_search.h"
#include "viewer/ui/file_operations.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/settings_dialog.h"
#include "viewer/ui/similarity_sort.h"

namespace tofra {

void BindListCommands(MainWindow& window) {
    const auto showCurrent = [&window] { window.LoadAndShowCurrent(); };
    window.BindCommand(CMD_SIMILARITY, [&window, showCurrent] {
        if (imageTable.Empty()) return;
        OnSimilaritySort(&window, window, window.workerState, showCurrent);
    });
    window.BindCommand(CMD_NAME_SEARCH, [&window, showCurrent] {
        if (imageTable.Empty()) return;
        OnNameSearch(&window, showCurrent);
    });
    window.BindCommand(CMD_DELETE, [&window, showCurrent] {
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
