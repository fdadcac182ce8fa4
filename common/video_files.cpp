// SPDX-License-Identifier: GPL-3.0-or-later
// The video extension rule and folder listing.
#include "common/video_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tofra {

namespace {

// Matched as prefixes, as the viewer always has.
constexpr std::array<std::string_view, 9> CLASSIC_EXTENSIONS = {"avi", "mpg", "ram", "asf", "wma",
                                                                "wmv", "m1v", "rm",  "mpeg"};
// Matched whole: a prefix rule would take "ts" for "tsv" tables.
constexpr std::array<std::string_view, 15> CONTAINER_EXTENSIONS = {
    "mp4",  "m4v", "mkv", "mov", "qt",  "webm", "ogv", "ts",
    "m2ts", "mts", "flv", "3gp", "vob", "m2v",  "divx"};

// The lower-cased text behind the last "." of the file name; nullopt
// without a dot.
std::optional<std::string> LowerExtension(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

}  // namespace

bool IsVideoFileName(std::string_view name) {
    const std::optional<std::string> extension = LowerExtension(name);
    if (!extension) {
        return false;
    }
    return std::any_of(CLASSIC_EXTENSIONS.begin(), CLASSIC_EXTENSIONS.end(),
                       [&](std::string_view known) { return extension->starts_with(known); }) ||
           std::find(CONTAINER_EXTENSIONS.begin(), CONTAINER_EXTENSIONS.end(), *extension) !=
               CONTAINER_EXTENSIONS.end();
}

bool IsRealMediaFileName(std::string_view name) {
    const std::optional<std::string> extension = LowerExtension(name);
    return extension && extension->starts_with('r');
}

std::vector<std::string> VideosInFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // is_regular_file follows links: a FIFO or a folder named x.avi is left out.
        if (it->is_regular_file(typeError) && IsVideoFileName(it->path().filename().string())) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    for (std::string& name : names) {
        name.insert(0, prefix);
    }
    return names;
}

}  // namespace tofra
