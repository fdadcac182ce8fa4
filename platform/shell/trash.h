// Moving a file to the desktop's trash (the freedesktop.org trash),
// so that the user can restore it from the file manager.
#pragma once

#include <string>

namespace tofra {

// Moves the file at `path` (UTF-8) into the trash of its volume: the home
// trash under $XDG_DATA_HOME/Trash when the file lies on the home directory's
// file system, else the volume's own trash folder. Writes the .trashinfo
// record with the original path and the deletion time. Returns false, and
// leaves the file where it was, when it cannot be moved (missing file, no
// writable trash). Any thread; needs no application object.
bool MoveToTrash(const std::string& path);

}  // namespace tofra
