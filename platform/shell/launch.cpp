// SPDX-License-Identifier: GPL-3.0-or-later
// Both ways of starting another program go through posix_spawn with a
// reaper; no shell ever sees the user's path.
#include "platform/shell/launch.h"

#include "platform/process/process.h"
#include "platform/shell/command_words.h"

namespace tofra {

bool OpenWithDefaultApplication(const std::string& path) {
    return SpawnReaped("xdg-open", {"xdg-open", path});
}

bool RunCommandWithArgument(std::string_view commandPrefix, const std::string& argument) {
    std::optional<std::vector<std::string>> words = SplitCommandWords(commandPrefix);
    if (!words || words->empty()) return false;
    words->push_back(argument);
    const std::string program = words->front();
    return SpawnReaped(program, *words);
}

}  // namespace tofra
