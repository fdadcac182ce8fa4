// Which files are videos to sample: the extension rule shared with the
// viewer's sampling dialog, and the videos of a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tofra::sampling {

// True when the lower-cased text behind the last "." of the file name begins
// with one of the video extensions ("avi", "mpg", "ram", "asf", "wma", "wmv",
// "m1v", "rm", "mpeg", "mp4", "m4v", "mkv", "mov", "qt", "webm", "ogv", "ts",
// "m2ts", "mts", "flv", "3gp", "vob", "m2v", "divx"); so "rmvb" counts and
// "mpe" does not. Accepts a bare name or a path.
bool IsVideoFileName(std::string_view name);

// The regular files directly inside `folder` whose names pass
// IsVideoFileName, as "folder/name", sorted byte-wise by name. Symbolic
// links to regular files count; folders are not entered. Empty when the
// folder cannot be read.
std::vector<std::string> VideosInFolder(const std::string& folder);

}  // namespace tofra::sampling
