// Writes small JPEG files with known content for the decoder tests and the
// benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tofra::testing {

struct JpegSpec {
    int width = 16;
    int height = 16;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    int quality = 100;
    bool progressive = false;
    // Sample of component c at (x, y), y = 0 at the top.
    std::function<uint8_t(int x, int y, int c)> sample = [](int x, int y, int c) {
        return static_cast<uint8_t>((x * 16 + y * 4 + c * 80) & 0xFF);
    };
};

// The file's bytes, or empty on failure.
std::vector<uint8_t> EncodeJpeg(const JpegSpec& spec);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteJpeg(const std::string& path, const JpegSpec& spec);

}  // namespace tofra::testing
