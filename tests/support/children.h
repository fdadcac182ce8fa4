// SPDX-License-Identifier: GPL-3.0-or-later
// Which programs this test process has started and are still running: the
// spawner's reaper keeps each started program a child of the test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tofra::testing {

// Live (not zombie) children of this process whose executable is `program`.
inline int ChildrenRunning(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path real = fs::canonical(program, error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (linkError || exe != real) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        // pid (comm) state ppid ...
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == getpid() && state != 'Z') ++count;
    }
    return count;
}

}  // namespace tofra::testing
