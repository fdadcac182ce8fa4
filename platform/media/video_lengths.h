// SPDX-License-Identifier: GPL-3.0-or-later
// The lengths of videos, from the media detector in a module loaded on first
// use: a program that asks for lengths only now and then (the viewer's
// sampling dialog) does not load FFmpeg's hundred libraries at its start.
#pragma once

#include <optional>
#include <string>

namespace tofra::media {

// The module's file, beside the programs.
inline constexpr const char* VIDEO_LENGTHS_MODULE = "tofra-video-lengths.so";
// Its one function: double (const char* path), the video stream's length in
// seconds, 0 when the file holds no video or does not tell its length.
inline constexpr const char* VIDEO_LENGTH_FUNCTION = "tofra_video_length";

class VideoLengths {
  public:
    // Loads the module from `folder` (the programs' folder, ending in "/");
    // nothing when it cannot, with the loader's reason in `*failure`. Any
    // thread; the module stays loaded for the process's life.
    static std::optional<VideoLengths> Load(const std::string& folder, std::string* failure);

    // The length of the video in `path` in seconds; 0 when not known.
    double LengthOf(const std::string& path) const { return m_length(path.c_str()); }

  private:
    using LengthFunction = double (*)(const char* path);
    explicit VideoLengths(LengthFunction length) : m_length(length) {}

    LengthFunction m_length;
};

}  // namespace tofra::media
