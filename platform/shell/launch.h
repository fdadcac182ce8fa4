// SPDX-License-Identifier: GPL-3.0-or-later
// Handing a file to other programs: the desktop's default application, or a
// command the user configured.
#pragma once

#include <string>
#include <string_view>

namespace tofra {

// Opens `path` with the application the desktop associates with it, through
// `xdg-open` found on PATH. Returns false when xdg-open cannot be started;
// what it does with the file afterwards is not reported. Never waits.
bool OpenWithDefaultApplication(const std::string& path);

// Starts the command `commandPrefix` (split into words as a shell would,
// without a shell: SplitCommandWords) with `argument` as one more argument of
// its own, however many blanks or quotes it holds. The first word names the
// program, searched for on PATH when it has no "/". Returns false, starting
// nothing, when the prefix holds no word or an unterminated quote, or the
// program cannot be started. Never waits; the child is reaped.
bool RunCommandWithArgument(std::string_view commandPrefix, const std::string& argument);

}  // namespace tofra
