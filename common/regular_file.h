// SPDX-License-Identifier: GPL-3.0-or-later
// Opening what a program reads: a file only when it is a regular file, with
// no window between the test and the open, and folders, also under paths
// longer than the system's path limit.
#pragma once

#include <string>

#include "common/unique_fd.h"

namespace tofra {

// Opens `path` for reading without waiting (O_NONBLOCK, so a FIFO or a device
// in its place never blocks) and keeps it only when the opened file is a
// regular file. Symbolic links are followed. An invalid descriptor, with
// errno set (EINVAL for a file that is not regular), on failure. Any thread.
UniqueFd OpenRegularFile(const std::string& path);

// Opens the folder `path` for reading its entries (O_DIRECTORY). Invalid,
// with errno set, on failure. Any thread.
UniqueFd OpenFolder(const std::string& path);

}  // namespace tofra
