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

// How many pictures one folder adds to the list between two reports of the
// count: a folder of 100,000 frames is heard of while it is read.
constexpr int32_t COUNT_REPORT_STEP = 4096;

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

// A folder that directly holds pictures, and where they are in the table.
struct PictureFolder {
    std::string path;
    ImageTable::Range range;
};

// Reads every folder below `root` (itself included) once, appending its
// pictures, sorted by name, to list.imageTable as one range per folder;
// false when the reading was stopped. One folder is read at a time, so a
// deep tree holds one directory handle open, not one per level.
bool ReadPictureFolders(const std::string& root, AutoResetEvent& cancel, FolderScanHost& host,
                        ImageList& list, std::vector<PictureFolder>& folders) {
    ImageTable& table = list.imageTable;
    // The root's path sorts before every path below it, so its smallest name
    // is the list's first entry as soon as the root is read: known early when
    // the first entry is the one that will be current.
    const bool firstWillBeCurrent = list.startMode == 0 && list.currentIndex == 0;
    bool atRoot = true;
    int32_t reported = 0;
    std::vector<std::string> pending{root};
    std::vector<std::string> subfolders;
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        subfolders.clear();
        const int32_t first = table.Count();
        FolderReader reader(folder);
        FolderReader::Item item{};
        while (reader.Next(item, [](std::string_view) { return true; })) {
            if (item.kind == FolderReader::Kind::FOLDER) {
                subfolders.push_back(JoinPath(folder, item.name));
            } else if (item.kind == FolderReader::Kind::REGULAR_FILE &&
                       ImageTable::IsPictureName(item.name)) {
                table.Append(folder, item.name);
                if (table.Count() - reported >= COUNT_REPORT_STEP) {
                    reported = table.Count();
                    host.OnListGrown(reported);
                }
            }
        }
        if (table.Count() > first) {
            table.SortNames(first, table.Count());
            folders.push_back({folder, {first, table.Count()}});
            if (atRoot && firstWillBeCurrent) {
                host.OnCurrentPictureKnown(std::string(table.Entry(first).path));
            }
        }
        atRoot = false;
        if (table.Count() != reported) {
            reported = table.Count();
            host.OnListGrown(reported);
        }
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
                     FolderScanHost& worker) {
    ImageList& list = lists.List();
    list.Release();
    list.ReleaseDerivedTables();
    if (list.listedFolder != context.currentFolder) {
        list.listedFolder = context.currentFolder;
        list.currentIndex = 0;
    }
    if (context.SubfoldersOn()) {
        // A start file is known before any name is read.
        const std::string startPicture = list.startMode != 0 ? list.currentImagePath : "";
        host.PrepareForFolderScan();
        lists.Start(
            [&worker, folder = context.currentFolder](ImageList lent, AutoResetEvent& cancel) {
                SubfolderScanWorker(std::move(lent), folder, cancel, worker);
            });
        if (!startPicture.empty()) host.ShowWhileListing(startPicture);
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
    imageTable.SortNames(0, imageTable.Count());
    PlaceCurrentIndex(*this);
}

void SubfolderScanWorker(ImageList list, const std::string& folder, AutoResetEvent& cancel,
                         FolderScanHost& host) {
    list.matchCount = -1;
    list.imageTable.Release();
    std::vector<PictureFolder> folders;
    if (!ReadPictureFolders(folder, cancel, host, list, folders)) {
        list.imageTable.Release();
        host.OnWorkerDone({true, WorkerKind::FOLDER_SCAN, std::move(list)});
        return;
    }
    // Paths are unique, so this order is the one the byte comparison gives.
    std::sort(folders.begin(), folders.end(), [](const PictureFolder& a, const PictureFolder& b) {
        return std::string_view(a.path) < std::string_view(b.path);
    });
    std::vector<ImageTable::Range> ranges;
    ranges.reserve(folders.size());
    for (const PictureFolder& pictureFolder : folders) ranges.push_back(pictureFolder.range);
    list.imageTable.Arrange(ranges);
    PlaceCurrentIndex(list);
    host.OnWorkerDone({false, WorkerKind::FOLDER_SCAN, std::move(list)});
}

}  // namespace tofra
