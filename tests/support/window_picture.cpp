// SPDX-License-Identifier: GPL-3.0-or-later
// Window pictures for tests: "import -window <id> ppm:-" read as binary PPM.
#include "tests/support/window_picture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace tofra::testing {

std::optional<WindowPicture> TakeWindowPicture(const std::string& windowId,
                                               const EnvironmentChanges& changes) {
    const ProgramResult result = RunProgram({"import", "-window", windowId, "-depth", "8", "ppm:-"},
                                            changes, std::chrono::seconds(10));
    if (result.exitCode != 0) return std::nullopt;

    std::istringstream in(result.out);
    std::string magic;
    int maxValue = 0;
    WindowPicture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) {
        return std::nullopt;
    }
    in.get();  // the single blank after the header
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
    const std::size_t offset = static_cast<std::size_t>(in.tellg());
    if (result.out.size() < offset + size) return std::nullopt;
    picture.rgb.assign(result.out.begin() + static_cast<std::ptrdiff_t>(offset),
                       result.out.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return picture;
}

std::optional<RowBand> FindHighlight(const WindowPicture& picture, int fromX, int toX, int fromY,
                                     int toY) {
    fromX = std::max(fromX, 0);
    toX = std::min(toX, picture.width);
    if (fromX >= toX) return std::nullopt;
    const auto highlighted = [&](int y) {
        int coloured = 0;
        for (int x = fromX; x < toX; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            if (std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]) + std::abs(p[0] - p[2]) > 80) {
                ++coloured;
            }
        }
        return coloured * 2 > toX - fromX;
    };
    int y = std::max(fromY, 0);
    const int end = std::min(toY, picture.height);
    while (y < end && !highlighted(y)) ++y;
    if (y == end) return std::nullopt;
    RowBand band{y, y};
    while (band.bottom < end && highlighted(band.bottom)) ++band.bottom;
    return band;
}

}  // namespace tofra::testing
