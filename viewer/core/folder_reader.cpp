// SPDX-License-Identifier: GPL-3.0-or-later
// Folder reading over readdir, with the entry type from the directory itself
// and a stat only where the file system does not give it.
#include "viewer/core/folder_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "common/regular_file.h"

namespace tofra {

// Through the shared open, which also takes folders under paths longer than
// the system's limit (a deep subfolder scan reaches them).
FolderReader::FolderReader(const std::string& folder) {
    UniqueFd fd = OpenFolder(folder);
    if (!fd) return;
    m_dir.reset(fdopendir(fd.Get()));
    if (m_dir) fd.Release();
}

FolderReader::Kind FolderReader::KindOf(const dirent& entry) const {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::REGULAR_FILE;
        case DT_DIR:
            return Kind::FOLDER;
        case DT_LNK: {
            // A link to a picture file is listed; a link to a folder is not
            // followed, so a loop of links cannot trap the scan.
            struct stat status {};
            if (fstatat(dirfd(m_dir.get()), entry.d_name, &status, 0) != 0) return Kind::OTHER;
            return S_ISREG(status.st_mode) ? Kind::REGULAR_FILE : Kind::OTHER;
        }
        case DT_UNKNOWN: {
            struct stat status {};
            if (fstatat(dirfd(m_dir.get()), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                return Kind::OTHER;
            }
            if (S_ISREG(status.st_mode)) return Kind::REGULAR_FILE;
            if (S_ISDIR(status.st_mode)) return Kind::FOLDER;
            if (!S_ISLNK(status.st_mode)) return Kind::OTHER;
            if (fstatat(dirfd(m_dir.get()), entry.d_name, &status, 0) != 0) return Kind::OTHER;
            return S_ISREG(status.st_mode) ? Kind::REGULAR_FILE : Kind::OTHER;
        }
        default:
            return Kind::OTHER;
    }
}

}  // namespace tofra
