// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a command prefix into words the way a POSIX shell does, without a
// shell: blanks separate words, quotes and backslashes are removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tofra {

// Blanks (space, tab, newline) separate words. Inside single quotes every
// character stands for itself; inside double quotes a backslash escapes only
// $ ` " \ and newline; outside quotes a backslash escapes the next character
// and a backslash before a newline joins the lines. Nothing is expanded
// (no variables, no ~, no patterns, no command substitution): "$HOME" stays
// the five characters. An unterminated quote or a trailing lone backslash
// yields nullopt. A text of blanks only yields no words.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view text);

}  // namespace tofra
