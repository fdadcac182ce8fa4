// SPDX-License-Identifier: GPL-3.0-or-later
// Building the sampling dialog's list of videos.
#include "viewer/core/sampling_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/video_files.h"

namespace tofra {

namespace {

namespace fs = std::filesystem;

// Depth first through real folders only: a link to a folder could make a
// loop or leave the tree.
struct VideoFolder {
    std::string path;
    std::vector<std::string> videos;
};

void CollectVideoFolders(const fs::path& folder, std::vector<VideoFolder>& found) {
    std::vector<std::string> videos = VideosInFolder(folder.string());
    if (!videos.empty()) {
        found.push_back({folder.string(), std::move(videos)});
    }
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            CollectVideoFolders(it->path(), found);
        }
    }
}

}  // namespace

SamplingKind SamplingKindOf(const std::string& path) {
    return IsRealMediaFileName(path) ? SamplingKind::REAL_MEDIA : SamplingKind::ORDINARY;
}

SamplingList BuildSamplingList(const std::string& folder, bool subfolders) {
    if (folder.empty()) {
        return {};
    }
    std::vector<VideoFolder> folders;
    if (subfolders) {
        CollectVideoFolders(fs::path(folder), folders);
        std::sort(folders.begin(), folders.end(),
                  [](const VideoFolder& a, const VideoFolder& b) { return a.path < b.path; });
    } else {
        folders.push_back({folder, VideosInFolder(folder)});
    }
    std::vector<std::string> paths;
    for (VideoFolder& each : folders) {
        for (std::string& video : each.videos) {
            paths.push_back(std::move(video));
        }
    }
    SamplingList list = SamplingListOf(paths);
    std::stable_partition(list.begin(), list.end(), [](const SamplingEntry& entry) {
        return entry.kind == SamplingKind::ORDINARY;
    });
    return list;
}

SamplingList SamplingListOf(const std::vector<std::string>& paths) {
    SamplingList list;
    list.reserve(paths.size());
    for (const std::string& path : paths) {
        list.push_back({path, SamplingKindOf(path)});
    }
    return list;
}

}  // namespace tofra
