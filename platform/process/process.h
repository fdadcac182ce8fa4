// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the other Tofra programs and recovering the command line they were
// started with: posix_spawn without a shell, and children that never linger
// as zombies.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tofra {

// The folder of the running executable (from /proc/self/exe) with a trailing
// "/"; empty when the kernel does not tell it.
std::string ExeDirectory();

// Starts `exeDirectory + program` with argv = { program, tail } (just
// { program } when tail is empty), the caller's environment and current
// folder, no shell and an empty signal mask. The caller never waits: a reaper
// thread collects the child's exit, so no zombie is left. Returns false (and
// starts nothing) when the program cannot be started: it is missing or not
// executable, or exeDirectory is empty (a bare name is never searched for).
// Any thread may call it.
bool StartProgram(const std::string& exeDirectory, const std::string& program,
                  const std::string& tail);

// The general form behind StartProgram: runs `path` with `arguments` as its
// argv (arguments[0] included). A path without "/" is searched for on PATH.
// Same reaping, error and thread rules.
bool SpawnReaped(const std::string& path, const std::vector<std::string>& arguments);

// The command-line tail a Tofra program acts on, recovered from its argv
// before any toolkit sees it: std::nullopt when an argument begins with "--"
// (an option line, which the program parses itself); otherwise argv[1] when
// there is exactly one argument, else all arguments joined with single
// blanks (so "player /videos/a b.avi" typed by hand reads as one path), and
// "" without arguments.
std::optional<std::string> CommandLineTail(int argc, const char* const* argv);

}  // namespace tofra
