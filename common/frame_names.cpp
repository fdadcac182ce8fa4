// SPDX-License-Identifier: GPL-3.0-or-later
// Frame file names: the mapping between a video and the names of its frames.
#include "common/frame_names.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tofra {

namespace {

constexpr std::string_view FRAME_FOLDER_NAME = "jpg";
constexpr std::string_view FRAME_EXTENSION = ".jpg";
constexpr int POSITION_DIGITS = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%07d": at least seven characters, the sign counted, zeros after the sign.
std::string FormatPosition(Hundredths position) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    std::string_view text(digits, static_cast<std::size_t>(end - digits));
    std::string out;
    if (!text.empty() && text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const std::size_t width = POSITION_DIGITS - out.size();
    if (text.size() < width) out.append(width - text.size(), '0');
    out.append(text);
    return out;
}

}  // namespace

Hundredths HundredthsOf(double seconds) {
    const double value = seconds * 100.0 + 0.1;
    if (std::isnan(value)) return 0;
    constexpr auto lowest = std::numeric_limits<Hundredths>::min();
    constexpr auto highest = std::numeric_limits<Hundredths>::max();
    if (value <= static_cast<double>(lowest)) return lowest;
    if (value >= static_cast<double>(highest)) return highest;
    return static_cast<Hundredths>(value);  // truncates toward zero
}

std::string FrameFolderOf(std::string_view videoPath) {
    const std::size_t slash = videoPath.rfind('/');
    std::string folder;
    if (slash != std::string_view::npos) folder.assign(videoPath.substr(0, slash + 1));
    folder.append(FRAME_FOLDER_NAME);
    return folder;
}

std::string FrameFileNameOf(std::string_view videoPath, Hundredths position) {
    const std::size_t slash = videoPath.rfind('/');
    const std::string_view videoName =
        slash == std::string_view::npos ? videoPath : videoPath.substr(slash + 1);
    std::string name = FrameFolderOf(videoPath);
    name.push_back('/');
    name.append(videoName);
    name.push_back('.');
    name.append(FormatPosition(position));
    name.append(FRAME_EXTENSION);
    return name;
}

std::size_t FramePrefixLength(std::string_view framePath) {
    const std::size_t d = framePath.rfind('.');
    if (d == std::string_view::npos || d < 8) return 0;
    if (framePath[d - 8] != '.' || !IsDigit(framePath[d - 7])) return 0;
    return d - 8;
}

std::optional<FrameVideo> VideoOfFrame(std::string_view framePath, std::size_t videoPrefixLength) {
    if (videoPrefixLength == 0 || videoPrefixLength + 1 >= framePath.size()) return std::nullopt;
    if (framePath[videoPrefixLength] != '.' || !IsDigit(framePath[videoPrefixLength + 1])) {
        return std::nullopt;
    }

    FrameVideo video;
    const char* digits = framePath.data() + videoPrefixLength + 1;
    const auto [end, ec] =
        std::from_chars(digits, framePath.data() + framePath.size(), video.position);
    if (ec != std::errc()) return std::nullopt;

    const std::string_view prefix = framePath.substr(0, videoPrefixLength);
    const std::size_t nameSlash = prefix.rfind('/');
    if (nameSlash == std::string_view::npos || nameSlash + 1 == prefix.size()) return std::nullopt;
    const std::string_view frameFolder = prefix.substr(0, nameSlash);
    const std::size_t folderSlash = frameFolder.rfind('/');
    if (folderSlash == std::string_view::npos) return std::nullopt;

    video.videoPath.assign(frameFolder.substr(0, folderSlash + 1));
    video.videoPath.append(prefix.substr(nameSlash + 1));
    video.helper = HelperKindOf(video.videoPath);
    return video;
}

HelperKind HelperKindOf(std::string_view videoPath) {
    const std::size_t slash = videoPath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? videoPath : videoPath.substr(slash + 1);
    if (name.empty() || name.back() != 'm') return HelperKind::PLAYER;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view extension = name.substr(dot + 1);
        if (extension == "webm" || extension == "ogm") return HelperKind::PLAYER;
    }
    return HelperKind::BEXMO;
}

}  // namespace tofra
