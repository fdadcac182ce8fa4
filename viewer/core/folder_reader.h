// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the names of one folder in the order the file system returns them,
// telling regular files and folders apart without following symbolic links to
// folders.
#pragma once

#include <dirent.h>

#include <memory>
#include <string>
#include <string_view>

namespace tofra {

class FolderReader {
  public:
    enum class Kind { REGULAR_FILE, FOLDER, OTHER };

    struct Item {
        std::string_view name;  // valid until the next call of Next()
        Kind kind;
    };

    // A folder that cannot be opened reads as empty.
    explicit FolderReader(const std::string& folder);

    // The next name other than "." and "..", or false at the end. The kind is
    // worked out only when `needKind` says so for that name, since most
    // callers look at the name first; otherwise it is OTHER.
    template <typename NeedKind>
    bool Next(Item& item, NeedKind needKind);

  private:
    struct DirCloser {
        void operator()(DIR* dir) const { closedir(dir); }
    };

    Kind KindOf(const dirent& entry) const;

    std::unique_ptr<DIR, DirCloser> m_dir;
};

template <typename NeedKind>
bool FolderReader::Next(Item& item, NeedKind needKind) {
    if (!m_dir) return false;
    while (const dirent* entry = readdir(m_dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        item.name = name;
        item.kind = needKind(name) ? KindOf(*entry) : Kind::OTHER;
        return true;
    }
    return false;
}

}  // namespace tofra
