// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary names are ".tofra-<pid>-<start>-<random>.tmp": hidden, never a
// picture's or a video's extension, short whatever the target's name, and
// owned by the process with that id and start time (a recycled pid is
// somebody else).
#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/regular_file.h"
#include "common/unique_fd.h"

namespace tofra {
namespace {

constexpr std::string_view TEMPORARY_PREFIX = ".tofra-";
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
constexpr int RANDOM_CHARACTERS = 8;
constexpr int ATTEMPTS = 16;

// A process's start time in clock ticks since boot (field 22 of its stat
// line); nullopt when it is gone or cannot be read.
std::optional<unsigned long long> StartTimeOf(const std::string& statPath) {
    FILE* file = std::fopen(statPath.c_str(), "re");
    if (file == nullptr) return std::nullopt;
    char line[1024];
    const size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    const std::string_view text(line, length);
    // The command name in parentheses may hold blanks and parentheses itself.
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    for (int field = 3; field <= 22; ++field) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const size_t end = rest.find(' ');
        const std::string_view value = rest.substr(0, end);
        if (field == 22) {
            unsigned long long ticks = 0;
            const auto [at, error] =
                std::from_chars(value.data(), value.data() + value.size(), ticks);
            if (error != std::errc() || at != value.data() + value.size()) return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::string OwnerTag() {
    const std::optional<unsigned long long> start = StartTimeOf("/proc/self/stat");
    return std::to_string(getpid()) + "-" + std::to_string(start.value_or(0));
}

std::string RandomCharacters() {
    static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[RANDOM_CHARACTERS] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Without entropy the names still differ by time; O_EXCL keeps them apart.
        const auto seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (int i = 0; i < RANDOM_CHARACTERS; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 7));
    }
    std::string text;
    for (const unsigned char byte : bytes) text.push_back(ALPHABET[byte % (sizeof ALPHABET - 1)]);
    return text;
}

struct ParsedName {
    pid_t pid = 0;
    unsigned long long start = 0;  // 0: unknown to the writer
};

// The owner named by a temporary's name, when it has the pattern.
std::optional<ParsedName> ParseTemporaryName(std::string_view name) {
    if (!name.starts_with(TEMPORARY_PREFIX) || !name.ends_with(TEMPORARY_SUFFIX)) {
        return std::nullopt;
    }
    name.remove_prefix(TEMPORARY_PREFIX.size());
    name.remove_suffix(TEMPORARY_SUFFIX.size());
    const size_t first = name.find('-');
    const size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
    if (second == std::string_view::npos || name.size() - second - 1 != RANDOM_CHARACTERS) {
        return std::nullopt;
    }
    const std::string_view pid = name.substr(0, first);
    const std::string_view start = name.substr(first + 1, second - first - 1);
    ParsedName parsed;
    const auto [pidEnd, pidError] =
        std::from_chars(pid.data(), pid.data() + pid.size(), parsed.pid);
    const auto [startEnd, startError] =
        std::from_chars(start.data(), start.data() + start.size(), parsed.start);
    if (pid.empty() || pidError != std::errc() || pidEnd != pid.data() + pid.size() ||
        parsed.pid <= 0 || start.empty() || startError != std::errc() ||
        startEnd != start.data() + start.size()) {
        return std::nullopt;
    }
    return parsed;
}

// Whether the writer named by a temporary may still be at work. A process
// whose start time cannot be read counts as that writer.
bool OwnerAlive(const ParsedName& owner) {
    if (::kill(owner.pid, 0) != 0 && errno == ESRCH) return false;
    if (owner.start == 0) return true;
    const std::optional<unsigned long long> start =
        StartTimeOf("/proc/" + std::to_string(owner.pid) + "/stat");
    return !start || *start == owner.start;
}

// Writable by its permission bits as well as for this process: a file the
// user made read-only counts as read-only also for root, who may write it.
bool Writable(const std::string& path, const struct stat& status) {
    return (status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

// A new file is written without a name and linked in once synced: nothing
// half written ever shows, a killed writer leaves nothing behind, and the
// folder is changed once instead of three times (with many writers at once
// the folder's lock, not the data, was what they waited for). nullopt when
// the file system cannot do it or the name was taken meanwhile: then the
// named temporary does the work.
std::optional<Replacement> LinkNewFile(const std::string& target,
                                       const std::function<bool(int fd)>& write) {
    const std::string folder = FolderOf(target);
    UniqueFd fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd) return std::nullopt;
    if (!write(fd.Get()) || ::fsync(fd.Get()) != 0) return Replacement::FAILED;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.Get());
    if (::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return std::nullopt;
    }
    return Replacement::DONE;
}

}  // namespace

bool IsTemporaryName(const std::string& name) { return ParseTemporaryName(name).has_value(); }

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

Replacement ReplaceFileAtomically(const std::string& path,
                                  const std::function<bool(int fd)>& write) {
    if (path.empty()) return Replacement::FAILED;
    std::string target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error) target = resolved.string();
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !Writable(target, existing)) return Replacement::READ_ONLY;

    if (!exists) {
        const std::optional<Replacement> linked = LinkNewFile(target, write);
        if (linked) return *linked;
    }
    const std::string stem = FolderOf(target) + std::string(TEMPORARY_PREFIX) + OwnerTag() + "-";
    std::string temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < ATTEMPTS && !fd; ++attempt) {
        temporary = stem + RandomCharacters() + std::string(TEMPORARY_SUFFIX);
        fd.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST) return Replacement::FAILED;
    }
    if (!fd) return Replacement::FAILED;
    bool written = write(fd.Get());
    if (written && exists) written = ::fchmod(fd.Get(), existing.st_mode & 07777) == 0;
    written = written && ::fsync(fd.Get()) == 0;
    const int descriptor = fd.Release();
    written = ::close(descriptor) == 0 && written;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Replacement::FAILED;
    }
    return Replacement::DONE;
}

void RemoveStaleTemporaries(const std::string& folder) {
    UniqueFd fd = OpenFolder(folder.empty() ? "." : folder);
    DIR* dir = fd ? ::fdopendir(fd.Get()) : nullptr;
    if (dir == nullptr) return;
    fd.Release();
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<ParsedName> owner = ParseTemporaryName(entry->d_name);
        if (!owner) continue;
        if (OwnerAlive(*owner)) continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace tofra
