// The folder scans that build the image list.
#include "viewer/core/image_list.h"

#include <algorithm>
#include <string_view>

#include "viewer/core/folder_reader.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/worker_thread.h"

namespace tofra {

ImageTable imageTable;
int32_t currentIndex = 0;
std::vector<uint16_t> orderTable;
int32_t matchCount = -1;

namespace {

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

void AppendFolderPictures(const std::string& folder) {
    FolderReader reader(folder);
    FolderReader::Item item{};
    while (reader.Next(item, ImageTable::IsPictureName)) {
        if (item.kind == FolderReader::Kind::REGULAR_FILE) imageTable.Append(folder, item.name);
    }
}

// A pending start file becomes current; an index left over from an earlier
// list is brought into the new one.
void PlaceCurrentIndex() {
    if (startMode != 0) {
        const int32_t found = imageTable.Find(currentImagePath);
        if (found >= 0) currentIndex = found;
        startMode = 0;
    }
    if (currentIndex < 0 || currentIndex >= imageTable.Count()) currentIndex = 0;
}

// The folders below `root` (itself included) that directly hold a picture,
// or false when the collection was stopped. One folder is read at a time, so
// a deep tree holds one directory handle open, not one per level.
bool CollectPictureFolders(const std::string& root, WorkerHost& host,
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
        if (cancelEvent.TestAndReset()) return false;
        // Reversed, so that the first subfolder read is the first one named.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
    }
    return true;
}

}  // namespace

ImageEntry EntryAt(int32_t displayPosition) {
    if (orderTable.empty()) return imageTable.Entry(displayPosition);
    return imageTable.Entry(orderTable[static_cast<size_t>(displayPosition)]);
}

int RebuildImageList(ImageListHost& host) {
    imageTable.Release();
    std::vector<uint16_t>().swap(orderTable);
    host.ReleaseDerivedTables();
    if ((viewerFlags & FLAG_SUBFOLDERS) != 0) {
        host.PrepareForWorker();
        currentIndex = 0;
        // A stop request that reached no worker must not stop this one.
        cancelEvent.Reset();
        workerThread.Start([&host] { SubfolderScanWorker(host); });
        return 0;
    }
    ScanFolder(currentFolder);
    host.AfterFolderScan();
    return 1;
}

void ScanFolder(const std::string& folder) {
    matchCount = -1;
    imageTable.Release();
    AppendFolderPictures(folder);
    imageTable.SortNamesFrom(0);
    PlaceCurrentIndex();
}

void SubfolderScanWorker(WorkerHost& host) {
    matchCount = -1;
    imageTable.Release();
    std::vector<std::string> folders;
    if (!CollectPictureFolders(currentFolder, host, folders)) {
        host.WorkerDone(1, WORKER_FOLDER_SCAN);
        return;
    }
    // Paths are unique, so this order is the one the byte comparison gives.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return std::string_view(a) < std::string_view(b);
    });
    host.SetProgressRange(static_cast<int32_t>(folders.size()) + 1);
    for (const std::string& folder : folders) {
        host.StepProgress();
        if (cancelEvent.TestAndReset()) {
            imageTable.Release();
            host.WorkerDone(1, WORKER_FOLDER_SCAN);
            return;
        }
        const int32_t first = imageTable.Count();
        AppendFolderPictures(folder);
        imageTable.SortNamesFrom(first);
    }
    PlaceCurrentIndex();
    host.WorkerDone(0, WORKER_FOLDER_SCAN);
}

}  // namespace tofra
