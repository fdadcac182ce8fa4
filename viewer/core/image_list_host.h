// SPDX-License-Identifier: GPL-3.0-or-later
// What RebuildImageList asks of the main window on the main thread; what the
// subfolder scan tells it from the worker thread goes to a FolderScanHost.
#pragma once

#include <string>

#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/core/worker_host.h"

namespace tofra {

class ImageListHost {
  public:
    virtual ~ImageListHost() = default;

    // Main thread, before a worker starts: disable the commands that touch
    // the list, caption the similarity button "中", show the progress bar
    // with range 0..10000 and set workerState to 1.
    virtual void PrepareForWorker() = 0;
    // The same before the subfolder scan, except that the status line stays
    // in place of the progress bar and counts the pictures listed.
    virtual void PrepareForFolderScan() = 0;
    // Main thread, after a single-folder scan has filled the list: enable the
    // similarity, search and delete commands when there are pictures, always
    // enable sampling; then, when the preview is open, show the picture at
    // currentIndex or, with no pictures, clear the status text, disable
    // delete, similarity and search, drop the shown picture and repaint.
    virtual void AfterFolderScan() = 0;
    // Main thread, while the subfolder scan holds the list: `path` is the
    // picture that will be current when the list comes back (the start file,
    // or the first entry the scan has found to be first); show it meanwhile.
    virtual void ShowWhileListing(const std::string& path) = 0;
};

// Rebuilds the list held by `lists` for context.currentFolder, releasing the
// old entries, order and derived tables first. With FLAG_SUBFOLDERS the
// subfolder scan is lent the list on the worker thread, reporting to
// `worker`, a pending start file goes to host.ShowWhileListing right after
// the scan has started, and 0 is returned: the list is back when
// worker.OnWorkerDone(…FOLDER_SCAN…) arrives. Otherwise the folder is
// scanned at once, host.AfterFolderScan() runs and 1 is returned. A folder
// other than the one the list was read from opens at its first picture; a
// re-read of the same folder keeps the display position (brought into the
// new list's range). A pending start file wins over both.
// Precondition: no worker runs.
int RebuildImageList(WorkerHandOver& lists, const ViewerContext& context, ImageListHost& host,
                     FolderScanHost& worker);

}  // namespace tofra
