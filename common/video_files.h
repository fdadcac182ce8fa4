// SPDX-License-Identifier: GPL-3.0-or-later
// Which files are videos to sample and which helper samples them: the one
// rule of the viewer's sampling dialog and of the batch face of `sampling`,
// and the videos of one folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tofra {

// True when the lower-cased text behind the last "." of the file name begins
// with one of the classic video extensions ("avi", "mpg", "ram", "asf",
// "wma", "wmv", "m1v", "rm", "mpeg"; so "rmvb" counts and "mpe" does not) or
// is exactly one of today's containers ("mp4", "m4v", "mkv", "mov", "qt",
// "webm", "ogv", "ts", "m2ts", "mts", "flv", "3gp", "vob", "m2v", "divx"; so
// "ts" counts and "tsv" does not). Accepts a bare name or a path.
bool IsVideoFileName(std::string_view name);

// True when a video is sampled by bexmo: the lower-cased text behind the
// last "." of the file name begins with "r" ("rm", "ram", "rmvb"). Accepts a
// bare name or a path.
bool IsRealMediaFileName(std::string_view name);

// The regular files directly inside `folder` whose names pass
// IsVideoFileName, as "folder/name" with the names as they are on disk,
// sorted byte-wise by name. Symbolic links to regular files count; folders
// are not entered. Empty when the folder cannot be read.
std::vector<std::string> VideosInFolder(const std::string& folder);

}  // namespace tofra
