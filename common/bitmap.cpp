// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap block's header.
#include "common/bitmap.h"

#include <cstring>

namespace tofra {

namespace {

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void WriteBitmapHeader(uint8_t* header, uint32_t width, uint32_t height) {
    std::memset(header, 0, BITMAP_HEADER_SIZE);
    PutLittleEndian(header, BITMAP_HEADER_SIZE, 4);
    PutLittleEndian(header + 4, width, 4);
    PutLittleEndian(header + 8, height, 4);
    PutLittleEndian(header + 12, 1, 2);   // planes
    PutLittleEndian(header + 14, 24, 2);  // bits per pixel
    PutLittleEndian(header + 20, static_cast<uint32_t>(BitmapStride(width) * height), 4);
}

DibPicture DibPicture::Make(int width, int height) {
    DibPicture picture;
    picture.width = width;
    picture.height = height;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    picture.block.assign(BitmapBlockSize(w, h), 0);
    WriteBitmapHeader(picture.block.data(), w, h);
    return picture;
}

}  // namespace tofra
