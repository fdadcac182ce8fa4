// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines that start the helpers: builders for the viewer's side and
// parsers for each helper's side, the one definition every program and test
// uses. A command line is a program file name plus a tail; the tail is what
// the helper recovers from its argv. Numbers are always in the C locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/frame_names.h"

namespace tofra {

inline constexpr std::string_view PLAYER_PROGRAM = "player";
inline constexpr std::string_view BEXMO_PROGRAM = "bexmo";
inline constexpr std::string_view SAMPLING_PROGRAM = "sampling";

// An X11 window id, printed as lower-case hexadecimal without prefix.
using WindowId = uint32_t;

struct CommandLine {
    std::string program;  // file name inside exeDirectory
    std::string tail;     // everything after the program name
};

// "<video path> <position %d> <viewer window %x> <host window %x> <embedVideo %d>"
// for player or bexmo, chosen by helper. The path travels unquoted.
CommandLine BuildPlayCommandLine(HelperKind helper, std::string_view videoPath, Hundredths position,
                                 WindowId viewerWindow, WindowId hostWindow, bool embedVideo);

// sampling: "<start> <interval> <end> <dialog window %x>", the times in
// seconds with six decimals ("%f").
CommandLine BuildSamplingCommandLine(double startSec, double intervalSec, double endSec,
                                     WindowId dialogWindow);

// bexmo's sampling mode: "<start> <interval> <end> <dialog window %x>", the
// times in hundredths (HundredthsOf).
CommandLine BuildBexmoSamplingCommandLine(double startSec, double intervalSec, double endSec,
                                          WindowId dialogWindow);

// The path rule of the play lines: the path ends at the first blank after the
// last dot of the tail, and the numbers follow that blank.
struct PlayPathSplit {
    std::string_view path;                    // the whole tail when there is no numeric part
    std::optional<std::string_view> numbers;  // set only when a blank follows the last dot
    bool hasDot = false;
};
PlayPathSplit SplitPlayPath(std::string_view tail);

// What player takes from its tail. An empty tail leaves mediaPath empty (ask
// for a file); a tail without a numeric part is a bare path with the defaults.
// The numbers are read as "%lf%x%x%d" would: a field that does not parse ends
// the reading and it and the later fields keep their defaults.
struct PlayerCommand {
    std::string mediaPath;
    double startSeconds = 0.0;  // the position in hundredths × 0.01
    WindowId viewerWindow = 0;
    WindowId hostWindow = 0;
    bool embedded = false;  // only the value 1 embeds
};
PlayerCommand ParsePlayerCommandLine(std::string_view tail);

// bexmo's modes.
enum class BexmoMode : int { OWN_WINDOW = 0, EMBEDDED = 1, SAMPLING = 2, STAND_ALONE = 3 };

// What bexmo takes from its tail:
// - empty: STAND_ALONE, no path;
// - a dotted path without a numeric part (started by hand on a file):
//   OWN_WINDOW with that path and no partner;
// - a tail with a dot: the path rule, then "%d%x%x%d" (position in hundredths,
//   viewer, host, mode); mode 1 is EMBEDDED, any other value read is
//   OWN_WINDOW, and a tail that stops before the mode stays STAND_ALONE
//   without path (the fields read before it are kept);
// - a tail without a dot: "%d%d%d%x" (start, interval, end in hundredths,
//   viewer), SAMPLING.
struct BexmoCommand {
    BexmoMode mode = BexmoMode::STAND_ALONE;
    std::string mediaPath;
    int64_t positionMs = 0;  // the position in hundredths × 10
    Hundredths start = 0;
    Hundredths interval = 0;
    Hundredths end = 0;
    WindowId viewerWindow = 0;
    WindowId hostWindow = 0;
};
BexmoCommand ParseBexmoCommandLine(std::string_view tail);

// A helper's media path as its later messages name it: made absolute against
// the working folder (unchanged when empty or when that fails).
std::string AbsoluteMediaPath(const std::string& path);

// What sampling takes from its tail, read as "%lf%lf%lf%x" would; an empty
// tail leaves everything zero. Values that are not finite numbers do not
// parse.
struct SamplingCommand {
    double startSec = 0.0;
    double intervalSec = 0.0;
    double endSec = 0.0;
    WindowId viewerWindow = 0;
};
SamplingCommand ParseSamplingCommandLine(std::string_view tail);

// One field as its scanf conversion reads it: leading white space skipped,
// then the longest valid number. On success the view is advanced past the
// field; on failure (no number, overflow, not finite) nothing is consumed.
std::optional<int32_t> ScanDecimal(std::string_view& text);  // "%d"
std::optional<uint32_t> ScanHex(std::string_view& text);     // "%x", "0x" allowed
std::optional<double> ScanDouble(std::string_view& text);    // "%lf", finite only
// sscanf's "%hu" at the start of a whole text: ScanDecimal's number taken
// modulo 65536 ("70000" gives 4464, "-1" 65535); nullopt when the text does
// not begin with a number.
std::optional<uint16_t> ParseUnsignedShort(std::string_view text);

// "%.<decimals>f" in the C locale: "%f" is FormatFixed(value, 6). decimals
// from 0 to 17.
std::string FormatFixed(double value, int decimals);

}  // namespace tofra
