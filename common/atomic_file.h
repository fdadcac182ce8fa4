// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file atomically (a temporary beside it, fsync, rename), with
// temporary names that stay short and name their process, so that those a
// killed writer left behind can be told apart and removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tofra {

enum class Replacement {
    DONE,       // the new content is in place
    READ_ONLY,  // the file exists and its permissions deny writing: left alone
    FAILED,     // nothing changed: the folder is missing, the disk refused, ...
};

// Writes a new version of the file at `path`: `write` fills a new temporary
// file beside it through the descriptor it is given (which stays the
// caller's to close) and returns whether everything was written; the
// temporary is then synced and renamed over `path`. Where `path` does not
// exist yet, the temporary has no name until it is synced and linked there;
// should that fail (the name was taken meanwhile, no /proc), `write` is
// called a second time for a named temporary. A symbolic link at
// `path` is followed. A file replaced keeps its permission bits; a new one
// gets 0666 less the umask. The folder is not created. On any failure the
// temporary is removed and `path` is as it was. Any thread.
Replacement ReplaceFileAtomically(const std::string& path,
                                  const std::function<bool(int fd)>& write);

// Removes from `folder` the temporaries of ReplaceFileAtomically whose
// process has ended (killed mid-write); a live writer's stay. Other files
// are never touched. Any thread.
void RemoveStaleTemporaries(const std::string& folder);

// True when `name` (no folder) has the temporaries' pattern.
bool IsTemporaryName(const std::string& name);

// Writes all of `data` to `fd`, again after an interrupted write; false on
// any other failure (errno tells). For the `write` of ReplaceFileAtomically
// and other files written whole.
bool WriteAll(int fd, std::string_view data);

}  // namespace tofra
