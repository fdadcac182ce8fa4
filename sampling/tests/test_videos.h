// What the sampler's tests check frame files with: that a frame shows the
// picture of its instant, the names in a folder, a frame's name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
