// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: runs a program (ours or a tool such as xdotool) as a child
// process with a changed environment, its output captured, bounded in time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tofra::testing {

struct ProgramResult {
    std::optional<int> exitCode;  // empty when it had to be killed
    std::string out;
    std::string err;
};

// "NAME=VALUE" sets a variable, "NAME" alone removes it.
using EnvironmentChanges = std::vector<std::string>;

class RunningProgram {
  public:
    // Starts argv[0] (searched on PATH when it has no "/").
    RunningProgram(const std::vector<std::string>& argv, const EnvironmentChanges& changes);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_pid > 0; }

    // Waits for the end; kills the program when it outlives the timeout.
    ProgramResult Wait(std::chrono::milliseconds timeout);

  private:
    pid_t m_pid = -1;
    std::string m_outPath;
    std::string m_errPath;
    bool m_waited = false;
};

ProgramResult RunProgram(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                         std::chrono::milliseconds timeout);

// The folder of the programs under test (TOFRA_BIN_DIR) and of the sources
// (TOFRA_SOURCE_DIR), as ctest gives them every test; empty when unset.
std::string BinDir();
std::string SourceDir();

// `text` as one word of a shell command line (single quotes).
std::string Quoted(const std::string& text);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace tofra::testing
