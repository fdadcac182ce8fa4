// SPDX-License-Identifier: GPL-3.0-or-later
// The freedesktop.org trash, written here rather than through Qt (whose 6.4
// leaves "%" unencoded in Path=) or GIO (which keeps an empty .trashinfo
// when writing it fails on a full disk).
#include "platform/shell/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"

namespace tofra {

namespace {

std::string SystemText(int error) { return std::generic_category().message(error); }

struct Trash {
    std::string folder;    // holds files/ and info/
    std::string relative;  // what Path= holds for the file
};

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A folder of our own with mode 0700, made when missing.
bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

bool MakePrivateFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        struct stat status {};
        if (stat(prefix.c_str(), &status) != 0 && !MakePrivateFolder(prefix)) return false;
    }
    return MakePrivateFolder(path);
}

std::string HomeTrashFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

// The top folder of the file system `device` that holds `folder`.
std::string TopFolderOf(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string parent = ParentOf(folder);
        struct stat status {};
        if (stat(parent.c_str(), &status) != 0 || status.st_dev != device) break;
        folder = parent;
    }
    return folder;
}

std::optional<Trash> TrashFor(const std::string& path, dev_t device, int& error) {
    const std::string home = HomeTrashFolder();
    if (!MakePrivateFolders(home)) {
        error = errno;
        return std::nullopt;
    }
    struct stat homeStatus {};
    if (stat(home.c_str(), &homeStatus) == 0 && homeStatus.st_dev == device) {
        return Trash{home, path};
    }
    const std::string top = TopFolderOf(ParentOf(path), device);
    const std::string base = top == "/" ? std::string() : top;
    const std::string relative = path.substr(base.size() + 1);
    const std::string uid = std::to_string(getuid());
    // An administrator's .Trash counts only when it is a real sticky folder.
    struct stat shared {};
    if (lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0 && MakePrivateFolder(base + "/.Trash/" + uid)) {
        return Trash{base + "/.Trash/" + uid, relative};
    }
    const std::string own = base + "/.Trash-" + uid;
    struct stat ownStatus {};
    if (MakePrivateFolder(own) && lstat(own.c_str(), &ownStatus) == 0 &&
        ownStatus.st_uid == getuid()) {
        return Trash{own, relative};
    }
    error = errno != 0 ? errno : EACCES;
    return std::nullopt;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "x.jpg", "x.2.jpg", "x.3.jpg", ...: the extension stays last so that the
// file manager still knows the kind of file.
std::string TrashName(const std::string& name, int attempt) {
    if (attempt == 1) return name;
    const size_t dot = name.rfind('.');
    const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stem) + "." + std::to_string(attempt) + name.substr(stem);
}

}  // namespace

std::string TrashInfoPath(const std::string& path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0x0F];
        }
    }
    return encoded;
}

bool MoveToTrash(const std::string& path, std::string* reason) {
    const auto fail = [reason](int error) {
        if (reason != nullptr) *reason = SystemText(error);
        return false;
    };
    if (path.empty()) return fail(ENOENT);
    std::string absolute = path;
    if (absolute.front() != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr) return fail(errno);
        absolute = std::string(cwd) + "/" + absolute;
        std::free(cwd);
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    struct stat status {};
    if (lstat(absolute.c_str(), &status) != 0) return fail(errno);
    // Checked before anything is written: a folder the user may not change.
    if (access(ParentOf(absolute).c_str(), W_OK) != 0) return fail(errno);

    int error = 0;
    const std::optional<Trash> trash = TrashFor(absolute, status.st_dev, error);
    if (!trash) return fail(error);
    const std::string files = trash->folder + "/files";
    const std::string info = trash->folder + "/info";
    if (!MakePrivateFolder(files) || !MakePrivateFolder(info)) return fail(errno);

    const std::string record = "[Trash Info]\nPath=" + TrashInfoPath(trash->relative) +
                               "\nDeletionDate=" + DeletionDate() + "\n";
    const std::string name = absolute.substr(absolute.rfind('/') + 1);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string trashName = TrashName(name, attempt);
        const std::string infoPath = info + "/" + (trashName + ".trashinfo");
        const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        const std::string target = (files + "/").append(trashName);
        struct stat taken {};
        if (lstat(target.c_str(), &taken) == 0) {
            // A file without its record: leave it alone and take the next name.
            close(fd);
            unlink(infoPath.c_str());
            continue;
        }
        // The record reaches the disk before the file moves: on a full disk
        // nothing moves and no empty record is left behind.
        bool recorded = WriteAll(fd, record) && fsync(fd) == 0;
        int why = recorded ? 0 : errno;
        if (close(fd) != 0 && recorded) {
            recorded = false;
            why = errno;
        }
        if (!recorded) {
            unlink(infoPath.c_str());
            return fail(why != 0 ? why : EIO);
        }
        if (rename(absolute.c_str(), target.c_str()) != 0) {
            const int moveError = errno;
            unlink(infoPath.c_str());
            return fail(moveError);
        }
        return true;
    }
    return fail(EEXIST);
}

}  // namespace tofra
