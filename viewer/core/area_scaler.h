// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own area-averaging scaler: each destination pixel is the
// average of the source area it covers, in integer fixed point (1/1024 of a
// pixel), so that its cost per destination pixel does not grow with the
// reduction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tofra {

// Scales a picture of 32-bit 0xFFRRGGBB words, width × height with rows
// `sourceStride` words apart, to destWidth × destHeight words 0xFFRRGGBB
// (the top byte is not read), rows `destStride` words apart. Rows run in the
// same direction in both; a negative stride walks a destination upwards. All
// sizes must be positive, each side at most 65535 and width × height at most
// 2^26. Meant for reduction; enlarging works but averages nothing. Large
// pictures are split into bands of rows scaled on threads of their own, all
// joined before the return; the result does not depend on the split.
void AreaAverageScale(const uint32_t* source, int width, int height, ptrdiff_t sourceStride,
                      uint32_t* destination, int destWidth, int destHeight, ptrdiff_t destStride);

}  // namespace tofra
