// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG frame writer over libjpeg's compression interface, with the
// library's fatal errors brought back to the call by longjmp.
#include "common/jpeg_frame_writer.h"

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>

#include "common/atomic_file.h"
#include "common/jpeg_errors.h"

namespace tofra {

namespace {

// Everything between setjmp and its longjmp lives here, over locals with
// trivial destructors only. Returns whether the whole picture was written.
bool Compress(FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality) {
    jpeg_compress_struct info;
    SilentJpegErrors errors;
    info.err = InitSilentJpegErrors(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = BitmapStride(width);
    while (info.next_scanline < height) {
        // libjpeg never writes through its row pointers; its type just lacks const.
        JSAMPROW row = const_cast<uint8_t*>(pixels + (height - 1 - info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The stdio stream libjpeg writes through, on a copy of the descriptor so
// that closing the stream leaves the caller's open.
bool CompressInto(int fd, const uint8_t* pixels, uint32_t width, uint32_t height, int quality) {
    const int copy = ::dup(fd);
    if (copy < 0) return false;
    FILE* file = ::fdopen(copy, "wb");
    if (file == nullptr) {
        ::close(copy);
        return false;
    }
    bool written = Compress(file, pixels, width, height, quality);
    written = std::fflush(file) == 0 && std::ferror(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int SwapRedBlue(uint8_t* pixels, int width, int height) {
    if (pixels == nullptr || width < 0 || height < 0) {
        return 0;
    }
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    for (int r = 0; r < height; ++r) {
        uint8_t* pixel = pixels + static_cast<size_t>(r) * stride;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const uint8_t first = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = first;
        }
    }
    return 1;
}

int WriteJpegFrame(const std::string& path, const uint8_t* pixels, int width, int height,
                   int quality) {
    errno = 0;
    if (pixels == nullptr || width <= 0 || height <= 0 || path.empty()) {
        return 0;
    }
    const Replacement result = ReplaceFileAtomically(path, [&](int fd) {
        return CompressInto(fd, pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                            quality);
    });
    if (result == Replacement::READ_ONLY) errno = EACCES;
    return result == Replacement::DONE ? 1 : 0;
}

}  // namespace tofra
