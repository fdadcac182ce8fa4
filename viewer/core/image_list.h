// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's image list: every JPEG file of the current folder (or folder
// tree) in natural order, the display order laid over it, and the tables
// derived from it (similarity signatures, the name search's folded names).
//
// Ownership: one ImageList object holds all of it. The main thread keeps it
// in a WorkerHandOver (worker_hand_over.h), which lends it to a worker by
// move and takes it back from the worker's WorkerDone, so no lock guards it
// and no thread can reach a list it does not hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/core/image_entry.h"
#include "viewer/core/image_table.h"
#include "viewer/core/name_search.h"
#include "viewer/core/similarity.h"

namespace tofra {

class AutoResetEvent;
class FolderScanHost;

// Move-only: a list changes hands, it is never shared or copied.
class ImageList {
  public:
    ImageList() = default;
    ImageList(ImageList&&) = default;
    ImageList& operator=(ImageList&&) = default;
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // The entries in natural order; imageTable.Count() is the image count.
    ImageTable imageTable;
    // Display position of the picture shown, 0-based.
    int32_t currentIndex = 0;
    // Display order: empty means natural order; otherwise element k is the
    // entry index shown at display position k (Count() elements, below 65534
    // entries).
    std::vector<uint16_t> orderTable;
    // -1 for the natural order; otherwise the number of leading display
    // positions that hold search or similarity results.
    int32_t matchCount = -1;
    // 0 nothing pending; 1 or 2: a start file is pending (currentImagePath),
    // which the next scan makes current.
    int32_t startMode = 0;
    // Path of the picture last shown; at start-up the picture named on the
    // command line.
    std::string currentImagePath;
    // The folder the last rebuild read (empty before the first).
    std::string listedFolder;
    // The similarity data of this list: released by every rebuild.
    SimilarityTables similarityTables;
    // The name search's folded copies of this list's names.
    NameSearch nameSearch;

    int32_t Count() const { return imageTable.Count(); }
    bool Empty() const { return imageTable.Empty(); }

    // The entry index at a display position (through orderTable when it is
    // present). Precondition: 0 <= displayPosition < Count().
    uint16_t EntryIndexAt(int32_t displayPosition) const;
    // The entry at a display position. Same precondition.
    ImageEntry EntryAt(int32_t displayPosition) const;

    // Drops the entries and the display order.
    void Release();
    // Releases the similarity tables and forgets the name search's copies:
    // they describe a list that is being replaced.
    void ReleaseDerivedTables();

    // The single-folder scan, synchronous: the pictures directly in
    // `folder`, ascending by name; a pending start file (startMode) becomes
    // current and startMode is cleared. currentIndex is brought into the new
    // list's range. A folder that cannot be read yields an empty list.
    void ScanFolder(const std::string& folder);
};

// The subfolder scan of `folder`, run on the worker thread over the list it
// was lent. Folders ascending by path, the files of each ascending by name;
// symbolic links to folders are not followed. Each folder is read once. The
// count of pictures listed so far goes to host.OnListGrown as the list
// grows; when the first entry will be current (no start file, display
// position 0) and `folder` itself holds pictures, that entry goes to
// host.OnCurrentPictureKnown once `folder` is read, before any subfolder.
// Polls `cancel` once per folder; a stopped scan leaves an empty list. Ends
// by handing the list back with
// host.OnWorkerDone({stopped, WorkerKind::FOLDER_SCAN, list}).
void SubfolderScanWorker(ImageList list, const std::string& folder, AutoResetEvent& cancel,
                         FolderScanHost& host);

}  // namespace tofra
