// SPDX-License-Identifier: GPL-3.0-or-later
// The video behind a frame under its name in any letter case.
#include "viewer/core/video_lookup.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "viewer/core/folder_reader.h"

namespace tofra {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string VideoPathOnDisk(const std::string& videoPath) {
    struct stat status {};
    if (lstat(videoPath.c_str(), &status) == 0) return videoPath;
    const std::size_t slash = videoPath.rfind('/');
    if (slash == std::string::npos) return videoPath;
    const std::string folder = videoPath.substr(0, slash + 1);
    const std::string_view name = std::string_view(videoPath).substr(slash + 1);

    std::optional<std::string> found;
    FolderReader reader(folder);
    FolderReader::Item item{};
    while (reader.Next(item, [](std::string_view) { return false; })) {
        if (!EqualIgnoringAsciiCase(item.name, name)) continue;
        if (found && std::string_view(*found) <= item.name) continue;
        if (!IsRegularFile(folder + std::string(item.name))) continue;
        found = std::string(item.name);
    }
    return found ? folder + *found : videoPath;
}

}  // namespace tofra
