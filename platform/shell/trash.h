// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a file to the desktop's trash (the freedesktop.org trash),
// so that the user can restore it from the file manager.
#pragma once

#include <string>

namespace tofra {

// Moves the file at `path` (UTF-8) into the trash of its volume: the home
// trash under $XDG_DATA_HOME/Trash when the file lies on that file system,
// else the volume's own trash ($topdir/.Trash/$uid when the administrator
// made one, else $topdir/.Trash-$uid). The .trashinfo record, with the
// original path percent-encoded and the deletion time, is written and
// flushed to disk before the file moves, so an entry in the trash can always
// be restored. Returns false, with the file where it was, no new record and
// the reason (as the system words it) in `*reason` when given, when it
// cannot be moved (missing file, read-only folder, full disk, no usable
// trash). Any thread; needs no application object.
bool MoveToTrash(const std::string& path, std::string* reason = nullptr);

// `path` percent-encoded as a .trashinfo Path= value: every byte other than
// letters, digits, "-._~" and "/" as %XX.
std::string TrashInfoPath(const std::string& path);

}  // namespace tofra
