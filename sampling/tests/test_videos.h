// SPDX-License-Identifier: GPL-3.0-or-later
// What the sampler's tests check frame files with: that a frame shows the
// picture of its instant, the names in a folder, a frame's name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"
#include "tests/support/test_video.h"

namespace tofra::testing {

namespace fs = std::filesystem;

inline constexpr int FRAMES_PER_SECOND = TEST_VIDEO_FPS;

// Reads and rewrites a whole file, for damaging generated videos.
inline std::string ReadWhole(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}
inline void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}
inline void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// An AVI whose headers claim 2^31 − 1 frames (85,899,345 s at 25 frames a
// second): the main header's frame count and the video stream's length.
inline bool ClaimHugeAviLength(const fs::path& path) {
    std::string bytes = ReadWhole(path);
    const size_t main = bytes.find("avih");
    size_t stream = bytes.find("strh");
    while (stream != std::string::npos && bytes.compare(stream + 8, 4, "vids") != 0) {
        stream = bytes.find("strh", stream + 4);
    }
    if (main == std::string::npos || stream == std::string::npos) {
        return false;
    }
    Put32(bytes, main + 8 + 16, 0x7fffffff);
    Put32(bytes, stream + 8 + 32, 0x7fffffff);
    WriteWhole(path, bytes);
    return true;
}

// An AVI whose index sends every keyframe but the first into the middle of
// its own data, so that seeking there decodes garbage while the data play
// fine in sequence.
inline bool BreakAviIndex(const fs::path& path) {
    std::string bytes = ReadWhole(path);
    const size_t index = bytes.find("idx1");
    if (index == std::string::npos) {
        return false;
    }
    const size_t entries = Get32(bytes, index + 4) / 16;
    int broken = 0;
    for (size_t e = 1; e < entries; ++e) {
        const size_t entry = index + 8 + e * 16;
        const bool videoKey =
            bytes.compare(entry + 2, 2, "dc") == 0 && (Get32(bytes, entry + 4) & 0x10) != 0;
        if (videoKey) {
            Put32(bytes, entry + 8, Get32(bytes, entry + 8) + Get32(bytes, entry + 12) / 2);
            ++broken;
        }
    }
    WriteWhole(path, bytes);
    return broken > 0;
}

// Checks that a frame file shows frame `frame` of a video of
// make-test-video made at `framesPerSecond`.
inline void ExpectPictureOfFrame(const fs::path& frameFile, int frame,
                                 int framesPerSecond = FRAMES_PER_SECOND) {
    SCOPED_TRACE(frameFile.filename().string());
    const auto picture = ReadJpeg(frameFile);
    ASSERT_TRUE(picture.has_value());
    const Rgb top = picture->At(picture->width / 2, picture->height / 4);
    const Rgb want = TopColourOfSecond(frame / framesPerSecond);
    EXPECT_NEAR(top.red, want.red, 40);
    EXPECT_NEAR(top.green, want.green, 40);
    EXPECT_NEAR(top.blue, want.blue, 40);
    const Rgb bottom = picture->At(picture->width / 2, picture->height * 3 / 4);
    EXPECT_NEAR(bottom.green, 10 * (frame % framesPerSecond), 5) << "frame " << frame;
}

// Checks that a frame file shows the picture of `hundredths` in a video of
// make-test-video: the colour of its second on top, the grey of its frame
// within the second below.
inline void ExpectFrameShows(const fs::path& frameFile, int hundredths, int lastFrame) {
    SCOPED_TRACE(frameFile.filename().string());
    const auto picture = ReadJpeg(frameFile);
    ASSERT_TRUE(picture.has_value());
    int frame = hundredths * FRAMES_PER_SECOND / 100;
    frame = frame > lastFrame ? lastFrame : frame;
    const int second = frame / FRAMES_PER_SECOND;
    const Rgb top = picture->At(picture->width / 2, picture->height / 4);
    const Rgb want = TopColourOfSecond(second);
    EXPECT_NEAR(top.red, want.red, 40);
    EXPECT_NEAR(top.green, want.green, 40);
    EXPECT_NEAR(top.blue, want.blue, 40);
    const Rgb bottom = picture->At(picture->width / 2, picture->height * 3 / 4);
    EXPECT_NEAR(bottom.green, BottomGreyOfFrame(frame), 5) << "frame " << frame;
}

// The names in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string FrameName(const std::string& video, int hundredths) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", hundredths);
    return video + "." + digits + ".jpg";
}

}  // namespace tofra::testing
