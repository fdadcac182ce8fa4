// The video extension rule and folder listing.
#include "sampling/video_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace tofra::sampling {

namespace {

constexpr std::array<std::string_view, 24> VIDEO_EXTENSIONS = {
    "avi", "mpg", "ram",  "asf", "wma", "wmv",  "m1v", "rm",  "mpeg", "mp4", "m4v", "mkv",
    "mov", "qt",  "webm", "ogv", "ts",  "m2ts", "mts", "flv", "3gp",  "vob", "m2v", "divx"};

}  // namespace

bool IsVideoFileName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return std::any_of(VIDEO_EXTENSIONS.begin(), VIDEO_EXTENSIONS.end(),
                       [&](std::string_view known) { return extension.starts_with(known); });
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

}  // namespace tofra::sampling
