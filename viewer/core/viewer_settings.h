// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's persisted values and behaviour bits, and their settings file:
// twelve lines, one value each, numbers always in the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/atomic_file.h"

namespace tofra {

// viewerFlags: the behaviour bits. FLAG_SUBFOLDERS is the tree's check box and
// never stored; the others are lines 5-7 of the settings file.
inline constexpr uint32_t FLAG_SUBFOLDERS = 1;
inline constexpr uint32_t FLAG_ROTATE_FULLSCREEN = 2;
inline constexpr uint32_t FLAG_FULLSCREEN_ON_FILE = 4;
inline constexpr uint32_t FLAG_NO_SAME_VIDEO_SIMILARITY = 8;

// The persisted values besides viewerFlags and currentFolder, which the
// viewer context holds beside them (viewer_context.h). Plain fields.
struct ViewerSettings {
    int32_t fullScreenIntervalMs = 1000;      // line 1
    int32_t previewIntervalMs = 200;          // line 2
    int32_t fastStepIntervalMs = 50;          // line 3
    uint16_t similarityThreshold = 25000;     // line 4
    std::string startupProgram = "xdg-open";  // line 8
    double samplingStartSec = 0.0;            // line 9
    double samplingIntervalSec = 10.0;        // line 10
    double samplingEndSec = 99999.0;          // line 11
};

// Everything the settings file holds.
struct SettingsFileValues {
    ViewerSettings settings;
    uint32_t viewerFlags = FLAG_NO_SAME_VIDEO_SIMILARITY | FLAG_ROTATE_FULLSCREEN;  // lines 5-7
    std::string currentFolder;                                                      // line 12
};

// The settings read from a file's content. Whatever cannot be read keeps its
// default, line by line: a missing line, a number line that does not begin
// with a number of its type ("%d", "%hu", "%lf", finite), a flag line other
// than 0 or 1. Lines are read whole, so a long line never shifts the next
// ones; one trailing carriage return is dropped. Content with a NUL byte or
// invalid UTF-8 (a binary file) yields all defaults. FLAG_SUBFOLDERS is clear.
SettingsFileValues ParseViewerSettings(std::string_view content);

// The twelve lines, each ended by "\n": "%d", "%d", "%d", "%hu", three flag
// lines "0"/"1" (bits 8, 2, 4), startupProgram, "%.2f" three times,
// currentFolder. A text value holding a line break cannot be stored as one
// line: startupProgram has its line breaks written as blanks, a
// currentFolder with a line break is written as an empty line.
std::string FormatViewerSettings(const SettingsFileValues& values);

// $XDG_CONFIG_HOME/tofra/Tofra.ini, or ~/.config/tofra/Tofra.ini when
// XDG_CONFIG_HOME is unset, empty or relative. Empty when no home folder is
// known.
std::string ViewerSettingsPath();

// The settings in the file at path; the defaults when it is missing or
// unreadable. At most the first MiB of the file is read.
SettingsFileValues ReadViewerSettings(const std::string& path);

// Replaces the file at path atomically (ReplaceFileAtomically: a temporary
// beside it, synced, then renamed; the file's mode kept), creating its folder
// when missing; a symbolic link at path is followed. A file the user made
// read-only is left alone (READ_ONLY); FAILED when nothing could be written.
// In both cases the old file is unchanged.
Replacement WriteViewerSettings(const std::string& path, const SettingsFileValues& values);

// Removes the temporaries that a viewer killed while writing the file at
// path left beside it.
void RemoveStaleSettingsTemporaries(const std::string& path);

}  // namespace tofra
