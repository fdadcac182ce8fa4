// SPDX-License-Identifier: GPL-3.0-or-later
// The test videos of scripts/make-test-video, whose picture tells the time it
// is shown: one colour for each whole second in the top half (second s: red
// = bit 0, green = bit 1, blue = bit 2 of s mod 8), a grey for the frame
// within the second in the bottom half.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/test_jpeg.h"

namespace tofra::testing {

inline constexpr int TEST_VIDEO_FPS = 25;

// Writes a video of KIND (h264, mpeg4, mpeg1, mpeg2, wmv, rv10, rv20, vp9,
// m2v, audio; see the script) to `out`, making its folder when missing; `gop` 0
// keeps the script's key-frame distance; `options` are the script's leading
// options ("--audio", "--video-delay 0.54"). False when the script failed.
bool MakeTestVideo(const std::string& kind, const std::filesystem::path& out, int seconds = 4,
                   const std::string& size = "160x128", int gop = 0,
                   const std::string& options = "");

// The colour of the top half throughout second `second`.
Rgb TopColourOfSecond(int second);
// The grey (each channel) of the bottom half at frame `frame` of the video.
int BottomGreyOfFrame(int frame);

// The pixel at (x, y), y = 0 at the top, of a 24-bit bitmap block as the
// helpers capture it (40-byte header, rows bottom-up, padded to 4 bytes).
Rgb BitmapPixel(const uint8_t* block, int width, int height, int x, int y);

}  // namespace tofra::testing
