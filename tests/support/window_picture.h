// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: what an X window shows, taken with ImageMagick's import, and
// where a selection highlight lies in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace tofra::testing {

struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top-down, 3 bytes a pixel

    // Red, green and blue of a pixel inside the picture.
    const uint8_t* Pixel(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

// The picture of the window with the given id (as xdotool prints it), on
// the display `changes` name (the test's own by default); empty when it
// cannot be taken.
std::optional<WindowPicture> TakeWindowPicture(const std::string& windowId,
                                               const EnvironmentChanges& changes = {});

struct RowBand {
    int top = 0;
    int bottom = 0;  // exclusive
};

// The first run of rows between fromY and toY that are mostly strongly
// coloured between fromX and toX: a selection highlight, whose text and
// the black, grey or white around it are not.
std::optional<RowBand> FindHighlight(const WindowPicture& picture, int fromX, int toX, int fromY,
                                     int toY);

}  // namespace tofra::testing
