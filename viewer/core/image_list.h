// The viewer's image list: every JPEG file of the current folder (or folder
// tree) in natural order, and the display order laid over it.
//
// Ownership: the main-window thread owns this state, except while the
// subfolder scan runs: from RebuildImageList returning 0 until the host's
// WorkerDone arrives the worker owns imageTable, currentIndex and startMode
// (and reads currentFolder and currentImagePath), and the main thread must not
// touch them. No lock guards them; the queued WorkerDone call hands them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/core/image_entry.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/image_table.h"
#include "viewer/core/worker_host.h"

namespace tofra {

// The entries in natural order; imageTable.Count() is the image count.
extern ImageTable imageTable;
// Display position of the picture shown, 0-based.
extern int32_t currentIndex;
// Display order: empty means natural order; otherwise element k is the entry
// index shown at display position k (Count() elements, below 65534 entries).
extern std::vector<uint16_t> orderTable;
// -1 for the natural order; otherwise the number of leading display
// positions that hold search or similarity results.
extern int32_t matchCount;

// The entry at a display position (through orderTable when it is present).
// Precondition: 0 <= displayPosition < imageTable.Count().
ImageEntry EntryAt(int32_t displayPosition);

// Rebuilds the list for currentFolder. With FLAG_SUBFOLDERS the subfolder scan
// starts on the worker thread and 0 is returned: the list is ready when
// host.WorkerDone(…, WORKER_FOLDER_SCAN) arrives. Otherwise the folder is
// scanned at once, host.AfterFolderScan() runs and 1 is returned.
int RebuildImageList(ImageListHost& host);

// The single-folder scan, synchronous: the pictures directly in `folder`,
// ascending by name; a pending start file (startMode) becomes current and
// startMode is cleared. currentIndex is brought into the new list's range.
// A folder that cannot be read yields an empty list.
void ScanFolder(const std::string& folder);

// The subfolder scan of currentFolder, run on the worker thread. Folders
// ascending by path, the files of each ascending by name; symbolic links to
// folders are not followed. Polls cancelEvent once per folder; a stopped
// scan leaves an empty list. Ends with host.WorkerDone(stopped,
// WORKER_FOLDER_SCAN).
void SubfolderScanWorker(WorkerHost& host);

}  // namespace tofra
