// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one captured video frame (the pixel area of a 24-bit bottom-up
// bitmap, rows padded to 4 bytes) as a baseline JPEG frame file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bitmap.h"

namespace tofra {

// Exchanges the first and third byte of every pixel of `height` rows of
// `width` pixels, in place; fill bytes stay. Returns 0 without touching
// anything when `pixels` is null or a dimension is negative, else 1 (a zero
// dimension does nothing and still returns 1).
int SwapRedBlue(uint8_t* pixels, int width, int height);

// The order of a pixel's three bytes.
enum class PixelOrder { RGB, BGR };

// Compresses the bottom-up picture at `pixels` (pixels in `order`, rows
// padded to 4 bytes, first memory row = bottom row) into the JPEG file
// `path` with the library's defaults, `quality` (0-100) and baseline tables,
// and returns 1. Both orders of the same colours give the same file.
// The file is written through ReplaceFileAtomically (atomic_file.h), so an
// existing file is replaced unless it is read-only, and a failure leaves
// `path` as it was. Returns 0, with nothing new on disk, when `pixels` is
// null, a dimension is not positive, the folder is missing or not writable,
// an existing file is read-only, or the library or the file system fails;
// errno then holds the system's reason where it gave one (EACCES for a
// read-only file, 0 when the cause was not the system's). No message is
// printed. Safe to call from several threads at once.
int WriteJpegFrame(const std::string& path, const uint8_t* pixels, int width, int height,
                   int quality, PixelOrder order = PixelOrder::RGB);

}  // namespace tofra
