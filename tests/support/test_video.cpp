// Making the test videos and reading what their pictures say.
#include "tests/support/test_video.h"

#include <cstdlib>

#include "common/bitmap.h"

namespace tofra::testing {

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string SourceDir() { return Env("TOFRA_SOURCE_DIR"); }
std::string BinDir() { return Env("TOFRA_BIN_DIR"); }

bool MakeTestVideo(const std::string& kind, const std::string& out, int seconds,
                   const std::string& size, int gop) {
    std::string command = Quoted(SourceDir() + "/scripts/make-test-video") + " " + kind + " " +
                          Quoted(out) + " " + std::to_string(seconds) + " " + size;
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
