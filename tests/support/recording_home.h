// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary home for tests of the file commands: its own freedesktop trash
// on the files' volume, and recording stubs first on PATH in place of
// xdg-open and of a configured program named "recorder".
#pragma once

#include <sys/stat.h>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace tofra::testing {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points HOME, XDG_DATA_HOME, PATH and RECORD into a new temporary folder for
// its lifetime; PATH is given back afterwards. Root() is empty if the folder
// could not be made.
class RecordingHome {
  public:
    RecordingHome() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        if (m_folder.Path().empty()) return;
        const std::filesystem::path root = Root();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "bin");
        for (const char* name : {"xdg-open", "recorder"}) {
            const std::filesystem::path stub = root / "bin" / name;
            // Written whole by a rename, so a reader never sees half a record.
            std::ofstream(stub) << "#!/bin/sh\n"
                                   "{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' "
                                   "\"$a\"; done; } > \"$RECORD.tmp\"\n"
                                   "mv \"$RECORD.tmp\" \"$RECORD\"\n";
            chmod(stub.c_str(), 0755);
        }
        setenv("PATH", ((root / "bin").string() + ":" + m_oldPath).c_str(), 1);
        setenv("RECORD", (root / "record").c_str(), 1);
    }
    ~RecordingHome() { setenv("PATH", m_oldPath.c_str(), 1); }
    RecordingHome(const RecordingHome&) = delete;
    RecordingHome& operator=(const RecordingHome&) = delete;

    std::filesystem::path Root() const { return m_folder.Path(); }
    // The last stub run's name and arguments, a line each, once written;
    // removed for the next run. Runs the Qt event loop while it waits.
    std::string Record() const {
        const std::filesystem::path record = Root() / "record";
        // Empty when none came: the caller compares it.
        static_cast<void>(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 5000));
        const std::string text = ReadAll(record);
        std::filesystem::remove(record);
        return text;
    }

  private:
    TempFolder m_folder;
    std::string m_oldPath;
};

}  // namespace tofra::testing
