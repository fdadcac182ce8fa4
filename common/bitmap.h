// SPDX-License-Identifier: GPL-3.0-or-later
// The picture the helpers capture and hand to the frame writer, and the row
// layout the viewer draws from: 24-bit pixels, rows bottom-up and padded to
// 4 bytes; as one block, behind a 40-byte BITMAPINFOHEADER.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tofra {

inline constexpr size_t BITMAP_HEADER_SIZE = 40;

// Bytes per row of a 24-bit bitmap `width` pixels wide: 3 × width rounded up
// to a multiple of 4.
constexpr size_t BitmapStride(uint32_t width) { return (size_t{width} * 3 + 3) & ~size_t{3}; }

// Header and pixels of a width × height block.
constexpr size_t BitmapBlockSize(uint32_t width, uint32_t height) {
    return BITMAP_HEADER_SIZE + BitmapStride(width) * height;
}

// Writes the 40-byte header of a width × height block: its own size, the
// width, the height (positive: rows bottom-up), 1 plane, 24 bits a pixel, no
// compression, the size of the pixels, every other field 0; little-endian.
void WriteBitmapHeader(uint8_t* header, uint32_t width, uint32_t height);

// One picture as a block, header first.
struct DibPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> block;

    // A block of width × height black pixels with its header.
    static DibPicture Make(int width, int height);
    uint8_t* Pixels() { return block.data() + BITMAP_HEADER_SIZE; }
};

}  // namespace tofra
