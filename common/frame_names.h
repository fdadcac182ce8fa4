// SPDX-License-Identifier: GPL-3.0-or-later
// Frame files: a JPEG picture of one moment of a video, named so that the
// video and the moment can be recovered from the name alone. Pure string
// functions on "/"-separated UTF-8 paths, shared by every program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tofra {

// The helper program that plays a video; the numbers are those that
// WM_HELPER_RUNSTATE carries from a helper to the viewer.
enum class HelperKind : uint32_t { PLAYER = 0, BEXMO = 1 };

// A moment of a video in hundredths of a second, the unit of every
// position that crosses between programs or stands in a file name.
using Hundredths = int32_t;

// seconds × 100 + 0.1, truncated toward zero. Values beyond the range of
// Hundredths are clamped to it; NaN gives 0.
Hundredths HundredthsOf(double seconds);

// The folder "jpg" beside the video: everything after the last "/" of
// videoPath replaced by "jpg". A path without "/" yields "jpg".
std::string FrameFolderOf(std::string_view videoPath);

// "<FrameFolderOf(videoPath)>/<video file name>.<position, %07d>.jpg".
// Positions of 10,000,000 or more keep all their digits (and are then not
// recognised by FramePrefixLength).
std::string FrameFileNameOf(std::string_view videoPath, Hundredths position);

// The length of the video prefix of a frame file's path (frame folder, "/",
// video file name), or 0 when the path is not a frame file. Only the last
// dot d, the dot at d - 8 and the digit at d - 7 are examined.
std::size_t FramePrefixLength(std::string_view framePath);

struct FrameVideo {
    std::string videoPath;
    Hundredths position = 0;
    HelperKind helper = HelperKind::PLAYER;
};

// The video a frame file was cut from, given the prefix length that
// FramePrefixLength reported. Empty when the length does not end at a dot
// followed by a digit, when the prefix has no folder level to remove (a
// frame directly in "/" or a relative name without folder), or when the
// video file name is empty.
std::optional<FrameVideo> VideoOfFrame(std::string_view framePath, std::size_t videoPrefixLength);

// bexmo for a video file name ending in a lower-case "m" (".rm", ".ram"),
// except the extensions "webm" and "ogm"; player for everything else.
// Accepts a bare file name or a whole path.
HelperKind HelperKindOf(std::string_view videoPath);

}  // namespace tofra
