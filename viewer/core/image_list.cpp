// SPDX-License-Identifier: GPL-3.0-or-later
// The folder scans that build the image list.
#include "viewer/core/image_list.h"

#include <algorithm>
#include <string_view>

#include "viewer/core/auto_reset_event.h"
#include "viewer/core/folder_reader.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/worker_host.h"

namespace tofra {

namespace {

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

void AppendFolderPictures(ImageTable& imageTable, const std::string& folder) {
    FolderReader reader(folder);
    FolderReader::Item item{};
    while (reader.Next(item, ImageTable::IsPictureName)) {
        if (item.kind == FolderReader::Kind::REGULAR_FILE) imageTable.Append(folder, item.name);
    }
}

// A pending start file becomes current; an index left over from an earlier
// list is brought into the new one.
void PlaceCurrentIndex(ImageList& list) {
    if (list.startMode != 0) {
        const int32_t found = list.imageTable.Find(list.currentImagePath);
        if (found >= 0) list.currentIndex = found;
        list.startMode = 0;
    }
    if (list.currentIndex < 0 || list.currentIndex >= list.Count()) list.currentIndex = 0;
}

// The folders below `root` (itself included) that directly hold a picture,
// or false when the collection was stopped. One folder is read at a time, so
// a deep tree holds one directory handle open, not one per level.
bool CollectPictureFolders(const std::string& root, AutoResetEvent& cancel, WorkerHost& host,
                           std::vector<std::string>& folders) {
    std::vector<std::string> pending{root};
    std::vector<std::string> subfolders;
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        subfolders.clear();
        bool recorded = false;
        FolderReader reader(folder);
        FolderReader::Item item{};
        while (reader.Next(item, [](std::string_view) { return true; })) {
            if (item.kind == FolderReader::Kind::FOLDER) {
                subfolders.push_back(JoinPath(folder, item.name));
            } else if (!recorded && item.kind == FolderReader::Kind::REGULAR_FILE &&
                       ImageTable::IsPictureName(item.name)) {
                folders.push_back(folder);
                recorded = true;
            }
        }
        host.StepProgress();
        if (cancel.TestAndReset()) return false;
        // Reversed, so that the first subfolder read is the first one named.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
    }
    return true;
}

}  // namespace

uint16_t ImageList::EntryIndexAt(int32_t displayPosition) const {
    if (orderTable.empty()) return static_cast<uint16_t>(displayPosition);
    return orderTable[static_cast<size_t>(displayPosition)];
}

ImageEntry ImageList::EntryAt(int32_t displayPosition) const {
    if (orderTable.empty()) return imageTable.Entry(displayPosition);
    return imageTable.Entry(orderTable[static_cast<size_t>(displayPosition)]);
}

void ImageList::Release() {
    imageTable.Release();
    std::vector<uint16_t>().swap(orderTable);
}

void ImageList::ReleaseDerivedTables() {
    similarityTables.Release();
    nameSearch.Reset();
}

int RebuildImageList(WorkerHandOver& lists, const ViewerContext& context, ImageListHost& host,
                     WorkerHost& worker) {
    ImageList& list = lists.List();
    list.Release();
    list.ReleaseDerivedTables();
    if (list.listedFolder != context.currentFolder) {
        list.listedFolder = context.currentFolder;
        list.currentIndex = 0;
    }
    if (context.SubfoldersOn()) {
        host.PrepareForWorker();
        lists.Start(
            [&worker, folder = context.currentFolder](ImageList lent, AutoResetEvent& cancel) {
                SubfolderScanWorker(std::move(lent), folder, cancel, worker);
            });
        return 0;
    }
    list.ScanFolder(context.currentFolder);
    host.AfterFolderScan();
    return 1;
}

void ImageList::ScanFolder(const std::string& folder) {
    matchCount = -1;
    imageTable.Release();
    AppendFolderPictures(imageTable, folder);
    imageTable.SortNamesFrom(0);
    PlaceCurrentIndex(*this);
}

void SubfolderScanWorker(ImageList list, const std::string& folder, AutoResetEvent& cancel,
                         WorkerHost& host) {
    list.matchCount = -1;
    list.imageTable.Release();
    std::vector<std::string> folders;
    if (!CollectPictureFolders(folder, cancel, host, folders)) {
        host.OnWorkerDone({true, WorkerKind::FOLDER_SCAN, std::move(list)});
        return;
    }
    // Paths are unique, so this order is the one the byte comparison gives.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return std::string_view(a) < std::string_view(b);
    });
    host.SetProgressRange(static_cast<int32_t>(folders.size()) + 1);
    for (const std::string& pictureFolder : folders) {
        host.StepProgress();
        if (cancel.TestAndReset()) {
            list.imageTable.Release();
            host.OnWorkerDone({true, WorkerKind::FOLDER_SCAN, std::move(list)});
            return;
        }
        const int32_t first = list.Count();
        AppendFolderPictures(list.imageTable, pictureFolder);
        list.imageTable.SortNamesFrom(first);
    }
    PlaceCurrentIndex(list);
    host.OnWorkerDone({false, WorkerKind::FOLDER_SCAN, std::move(list)});
}

}  // namespace tofra
