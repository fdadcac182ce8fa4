// SPDX-License-Identifier: GPL-3.0-or-later
// How every Tofra program words its standard answers: --version, an option it
// does not know, a missing X display; and how a file name is shown on a
// terminal. One home, so that the four programs read alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tofra {

inline constexpr int EXIT_NO_DISPLAY = 1;
inline constexpr int EXIT_USAGE = 2;

// "PROGRAM (Tofra) VERSION" and the licence, as --version prints it; ends
// with a line feed.
std::string ProgramVersionText(std::string_view program);

// "PROGRAM: unknown option 'OPTION'" and a line pointing at --help; ends with
// a line feed. The option is shown as ShellQuotedName shows a name.
std::string UnknownOptionText(std::string_view program, std::string_view option);

// "PROGRAM: cannot open the X display "DISPLAY"" (or "...: no X display
// (DISPLAY is not set)" when `display` is null); ends with a line feed.
std::string NoDisplayText(std::string_view program, const char* display);

// For a program whose only options are --help and --version: when argv is an
// option line (an argument begins with "--"), prints `usage` on stdout for
// --help, ProgramVersionText for --version (--help wins when both are
// given), or UnknownOptionText on stderr for anything else, and returns the
// exit code (0, or EXIT_USAGE). Returns nullopt for a line without options,
// which the program then reads itself.
std::optional<int> AnswerStandardOptions(std::string_view program, int argc,
                                         const char* const* argv, std::string_view usage);

// `name` for a terminal, in the manner of `ls` (its shell-escape quoting): as
// it is when it holds only characters a shell leaves alone; else in single
// quotes, with control characters, DEL and bytes that are not UTF-8 written
// as $'\n' or $'\033' escapes, so that a name can never move the cursor, set
// the terminal's title or clear it. The result pasted into a shell is the
// name again.
std::string ShellQuotedName(std::string_view name);
// The same, written straight to `out` without using the heap (for messages
// that may be printed when memory has run out).
void PrintShellQuotedName(std::FILE* out, std::string_view name);

}  // namespace tofra
