// SPDX-License-Identifier: GPL-3.0-or-later
// Making the test videos and reading what their pictures say.
#include "tests/support/test_video.h"

#include <cstdlib>

#include "common/bitmap.h"
#include "tests/support/program_runner.h"

namespace tofra::testing {

bool MakeTestVideo(const std::string& kind, const std::filesystem::path& out, int seconds,
                   const std::string& size, int gop, const std::string& options) {
    std::error_code ignored;
    std::filesystem::create_directories(out.parent_path(), ignored);
    std::string command = Quoted(SourceDir() + "/scripts/make-test-video") + " " + options + " " +
                          kind + " " + Quoted(out.string()) + " " + std::to_string(seconds) + " " +
                          size;
    if (gop > 0) command += " " + std::to_string(gop);
    return std::system(command.c_str()) == 0;
}

Rgb TopColourOfSecond(int second) {
    return {(second & 1) != 0 ? 255 : 0, (second & 2) != 0 ? 255 : 0, (second & 4) != 0 ? 255 : 0};
}

int BottomGreyOfFrame(int frame) { return 10 * (frame % TEST_VIDEO_FPS); }

Rgb BitmapPixel(const uint8_t* block, int width, int height, int x, int y) {
    const uint8_t* pixel =
        block + BITMAP_HEADER_SIZE +
        static_cast<size_t>(height - 1 - y) * BitmapStride(static_cast<uint32_t>(width)) +
        static_cast<size_t>(x) * 3;
    return {pixel[2], pixel[1], pixel[0]};
}

}  // namespace tofra::testing
