// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a frame's video on a case-sensitive file system when the frames
// were named on a system that ignores letter case.
#pragma once

#include <string>

namespace tofra {

// videoPath itself when something exists under that name, or when its
// folder holds no regular file whose name differs from it only in ASCII
// letter case; otherwise that file's path (of several, the first in byte
// order). Reads the folder; any thread.
std::string VideoPathOnDisk(const std::string& videoPath);

}  // namespace tofra
