// SPDX-License-Identifier: GPL-3.0-or-later
// Opens by path, walking a path longer than PATH_MAX in pieces relative to the
// folders opened on the way, since the kernel refuses such paths whole.
#include "common/regular_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

namespace tofra {
namespace {

UniqueFd OpenPath(const std::string& path, int flags) {
    if (path.size() < PATH_MAX) return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC));
    std::string_view rest = path;
    UniqueFd folder;
    if (rest.front() == '/') {
        folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return {};
    }
    while (rest.size() >= PATH_MAX) {
        const std::size_t cut = rest.substr(0, PATH_MAX - 1).rfind('/');
        if (cut == std::string_view::npos || cut == 0) {
            if (rest.front() != '/') {
                errno = ENAMETOOLONG;
                return {};
            }
            rest.remove_prefix(1);
            continue;
        }
        const std::string piece(rest.substr(0, cut));
        const int base = folder ? folder.Get() : AT_FDCWD;
        UniqueFd next(::openat(base, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next) return {};
        folder = std::move(next);
        rest.remove_prefix(cut + 1);
    }
    const std::string last(rest);
    return UniqueFd(::openat(folder ? folder.Get() : AT_FDCWD, last.empty() ? "." : last.c_str(),
                             flags | O_CLOEXEC));
}

}  // namespace

UniqueFd OpenRegularFile(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return {};
    }
    UniqueFd fd = OpenPath(path, O_RDONLY | O_NONBLOCK);
    if (!fd) return fd;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) return {};
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return {};
    }
    return fd;
}

UniqueFd OpenFolder(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return {};
    }
    return OpenPath(path, O_RDONLY | O_DIRECTORY);
}

}  // namespace tofra
