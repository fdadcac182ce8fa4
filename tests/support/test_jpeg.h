// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files for the tests: small ones with known content written through
// libjpeg, and any one read back as RGB pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tofra::testing {

struct JpegSpec {
    int width = 16;
    int height = 16;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    int quality = 100;
    bool progressive = false;
    // False: the library's default chroma subsampling, as the frame writer.
    bool fullChroma = true;
    // Sample of component c at (x, y), y = 0 at the top.
    std::function<uint8_t(int x, int y, int c)> sample = [](int x, int y, int c) {
        return static_cast<uint8_t>((x * 16 + y * 4 + c * 80) & 0xFF);
    };
};

// The file's bytes, or empty on failure.
std::vector<uint8_t> EncodeJpeg(const JpegSpec& spec);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteJpeg(const std::string& path, const JpegSpec& spec);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Whether every channel of `seen` is within `tolerance` of `wanted`.
bool Near(const Rgb& seen, const Rgb& wanted, int tolerance);

// A decoded JPEG file: RGB, rows top-down, no padding.
struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;  // of the file
    std::vector<uint8_t> rgb;

    const uint8_t* Data(int x, int y) const {
        return rgb.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
    Rgb At(int x, int y) const {
        const uint8_t* pixel = Data(x, y);
        return {pixel[0], pixel[1], pixel[2]};
    }
};

// The file decoded in full; nullopt when it is missing or no JPEG libjpeg reads.
std::optional<DecodedJpeg> ReadJpeg(const std::string& path);

}  // namespace tofra::testing
