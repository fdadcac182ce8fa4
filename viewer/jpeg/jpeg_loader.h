// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding of JPEG files for display and for the similarity signatures.
// Thread-safe (no shared state); every decoder error gives null, silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tofra {

// width × height × 3 bytes, blue-green-red, rows bottom-up (decoded row y at
// byte (height − 1 − y) × width × 3), no row padding. Owned by the caller.
using BgrPicture = std::unique_ptr<uint8_t[]>;
// width × height 32-bit words 0xFFRRGGBB (the toolkit's 32-bit RGB pixel, so
// that it is drawn without a conversion), rows top-down, no padding. Owned by
// the caller.
using DisplayPicture = std::unique_ptr<uint32_t[]>;
inline constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
// width × height bytes of luminance, rows top-down, no padding.
using GreyPicture = std::unique_ptr<uint8_t[]>;

// Bits of LoadPictureBgr's and LoadDisplayPicture's mode.
inline constexpr int LOAD_GREY = 1;           // every pixel's three bytes equal
inline constexpr int LOAD_SCALE_MASK = 0x0E;  // 2, 4 or 8: decode at 1/2, 1/4, 1/8

// Pictures with more pixels than this are refused as undecodable: the limit
// keeps a forged header from asking for gigabytes.
inline constexpr uint64_t MAX_PICTURE_PIXELS = uint64_t{1} << 26;

// Decodes `path` for display. outWidth and outHeight are 0 until the output
// block exists and then hold the decoder's output size, also when null is
// returned later because the stream broke down. Files that are not regular
// files are not opened. A stream that ends early is decoded as far as it goes.
// Pictures with neither one nor three colour components come back black.
BgrPicture LoadPictureBgr(const std::string& path, int& outWidth, int& outHeight, int mode);

// The same picture as LoadPictureBgr gives, pixel for pixel, as a
// DisplayPicture; black pictures are OPAQUE_BLACK.
DisplayPicture LoadDisplayPicture(const std::string& path, int& outWidth, int& outHeight, int mode);

// Decodes `path` as grey at 1/scaleDenominator (1, 2, 4 or 8) with the fast
// integer transform. For a picture taller than wide only the rows down to the
// bottom of its centred square (width + (height − width) / 2) are filled; the
// rest of the block is unspecified. Sizes as for LoadPictureBgr.
GreyPicture LoadGreyPicture(const std::string& path, int& outWidth, int& outHeight,
                            int scaleDenominator);

}  // namespace tofra
