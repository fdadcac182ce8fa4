// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command line: options that end the program at once, and the
// optional path that names the first folder or picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tofra {

// startMode values.
inline constexpr int START_NOTHING = 0;
inline constexpr int START_PREVIEW = 1;      // started with a picture file
inline constexpr int START_FULL_SCREEN = 2;  // the same, FLAG_FULLSCREEN_ON_FILE set

struct ViewerArguments {
    enum class Action { RUN, HELP, VERSION, BAD_OPTION };
    Action action = Action::RUN;
    std::string tail;       // RUN: the command line after the program name
    std::string badOption;  // BAD_OPTION: the argument not understood
};

// Any argument beginning with "--" makes the line an option line: --help,
// --version (--help wins when both are given); any other option makes the
// line a bad one. Otherwise the arguments form the tail (CommandLineTail).
ViewerArguments ParseViewerArguments(int argc, const char* const* argv);

// For --help: the usage, the keys in brief and `settingsPath` (the settings
// file of this user); ends with a line feed.
std::string HelpText(std::string_view settingsPath);
std::string VersionText();  // for --version, ends with a line feed

// Byte-exact: ".jpg", ".jpeg", ".JPG" or ".JPEG" ends the path.
bool IsPictureFileName(std::string_view path);

struct ViewerStart {
    int startMode = START_NOTHING;
    std::string currentImagePath;  // the picture named on the command line
    std::string initialFolder;     // the folder the tree selects first
    std::string currentFolder;     // the picture's folder, else empty
    // Set when the path given cannot be opened: "PATH: REASON" (the
    // system's words, PATH as ShellQuotedName shows it), for stderr.
    std::string problem;
};

// The start values from the tail. An empty tail keeps settingsFolder (line
// 12) as the initial folder. Otherwise the quotes around the tail are
// removed and the path is made absolute and lexically normal, its symbolic
// links left unresolved; a picture file starts the preview or, with
// FLAG_FULLSCREEN_ON_FILE in flags, the full-screen view, and its folder
// becomes the initial and current folder; any other path is the initial
// folder itself. A path that does not exist (or cannot be looked at) starts
// as an empty tail would, with `problem` set: the tree would otherwise walk
// up to "/" and scan the whole disk.
ViewerStart InterpretViewerCommandLine(std::string_view tail, uint32_t flags,
                                       std::string_view settingsFolder);

}  // namespace tofra
