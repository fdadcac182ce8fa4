// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own area-averaging scaler: each destination pixel is the
// average of the source area it covers, in integer fixed point (1/1024 of a
// pixel) with prefix sums, so that its cost per destination pixel does not
// grow with the reduction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tofra {

// Scales a 24-bit blue-green-red picture of width × height (rows `sourceStride`
// bytes apart) to destWidth × destHeight. Rows run in the same direction in
// both; a negative stride walks a destination upwards. destBytesPerPixel is 3
// (blue, green, red) or 4 (blue, green, red, 0xFF: a 32-bit RGB pixel). All
// sizes must be positive. Meant for reduction; enlarging works but averages
// nothing.
void AreaAverageScale(const uint8_t* source, int width, int height, ptrdiff_t sourceStride,
                      uint8_t* destination, int destWidth, int destHeight, ptrdiff_t destStride,
                      int destBytesPerPixel);

}  // namespace tofra
