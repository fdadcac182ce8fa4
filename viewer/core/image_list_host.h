// What RebuildImageList asks of the main window. The main window implements
// it; the worker-thread methods it inherits are called by the subfolder scan.
#pragma once

#include "viewer/core/worker_host.h"

namespace tofra {

class ImageListHost : public WorkerHost {
  public:
    // Main thread, at the start of every rebuild: mark the similarity data
    // invalid and release its tables, and reset the name search's state.
    virtual void ReleaseDerivedTables() = 0;
    // Main thread, before the subfolder scan starts: disable the commands
    // that touch the list, caption the similarity button "中", show the
    // progress bar with range 0..10000 and set workerState to 1.
    virtual void PrepareForWorker() = 0;
    // Main thread, after a single-folder scan has filled the list: enable the
    // similarity, search and delete commands when there are pictures, always
    // enable sampling; then, when the preview is open, show the picture at
    // currentIndex or, with no pictures, clear the status text, disable
    // delete, similarity and search, drop the shown picture and repaint.
    virtual void AfterFolderScan() = 0;
};

}  // namespace tofra
