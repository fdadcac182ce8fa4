// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic video-like frames.
#include "bench/bench_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/jpeg_frame_writer.h"

namespace tofra::bench {

bool WriteBenchFrame(const std::string& path, int width, int height) {
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
    uint32_t grain = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain >> 16) & 15) - 8;
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double dx = u - 0.6;
            const double dy = v - 0.4;
            const bool disc = dx * dx + dy * dy < 0.04;
            const bool bar = (x / 40) % 7 == 0;
            int r = static_cast<int>(255 * u);
            int g = static_cast<int>(128 + 100 * std::sin(8 * v + 3 * u));
            int b = static_cast<int>(255 * (1 - v));
            if (disc) {
                r = 240;
                g = 200;
                b = 40;
            }
            if (bar) {
                r /= 2;
                g /= 2;
                b /= 2;
            }
            row[x * 3] = static_cast<uint8_t>(std::clamp(r + noise, 0, 255));
            row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(g + noise, 0, 255));
            row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(b + noise, 0, 255));
        }
    }
    return WriteJpegFrame(path, pixels.data(), width, height, 90) == 1;
}

}  // namespace tofra::bench
