// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG frame writer over libjpeg's compression interface, with the
// library's fatal errors brought back to the call by longjmp.
#include "common/jpeg_frame_writer.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/jpeg_errors.h"

#include <jerror.h>

namespace tofra {

namespace {

// The compressed picture in memory, so that the file gets it in one write.
// Grown with realloc: libjpeg's callbacks must not throw.
struct MemoryDestination {
    jpeg_destination_mgr manager;  // first, so that the library's pointer is ours
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
    size_t size = 0;  // once finished
    bool outOfMemory = false;

    MemoryDestination() = default;
    MemoryDestination(const MemoryDestination&) = delete;
    MemoryDestination& operator=(const MemoryDestination&) = delete;
    ~MemoryDestination() { std::free(bytes); }
};

void StartDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->manager.next_output_byte = destination->bytes;
    destination->manager.free_in_buffer = destination->capacity;
}

boolean GrowDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    // Called only when the buffer is full.
    const size_t used = destination->capacity;
    const size_t capacity = used * 2;
    auto* bytes = static_cast<uint8_t*>(std::realloc(destination->bytes, capacity));
    if (bytes == nullptr) {
        destination->outOfMemory = true;
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    }
    destination->bytes = bytes;
    destination->capacity = capacity;
    destination->manager.next_output_byte = bytes + used;
    destination->manager.free_in_buffer = capacity - used;
    return TRUE;
}

void FinishDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->size = destination->capacity - destination->manager.free_in_buffer;
}

// Everything between setjmp and its longjmp lives here, over locals with
// trivial destructors only. Returns whether the whole picture was written.
bool Compress(MemoryDestination& destination, const uint8_t* pixels, uint32_t width,
              uint32_t height, int quality, PixelOrder order) {
    jpeg_compress_struct info;
    SilentJpegErrors errors;
    info.err = InitSilentJpegErrors(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = StartDestination;
    destination.manager.empty_output_buffer = GrowDestination;
    destination.manager.term_destination = FinishDestination;
    info.dest = &destination.manager;
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    // The library turns either order into the same colours: the files do
    // not depend on it.
    info.in_color_space = order == PixelOrder::BGR ? JCS_EXT_BGR : JCS_RGB;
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
                   int quality, PixelOrder order) {
    errno = 0;
    if (pixels == nullptr || width <= 0 || height <= 0 || path.empty()) {
        return 0;
    }
    MemoryDestination destination;
    // Most frames fit at once: a quarter byte a pixel is well above what
    // quality 90 needs for video pictures.
    destination.capacity = std::max<size_t>(
        size_t{16} << 10, static_cast<size_t>(width) * static_cast<size_t>(height) / 4);
    destination.bytes = static_cast<uint8_t*>(std::malloc(destination.capacity));
    if (destination.bytes == nullptr) {
        errno = ENOMEM;
        return 0;
    }
    if (!Compress(destination, pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                  quality, order)) {
        errno = destination.outOfMemory ? ENOMEM : 0;
        return 0;
    }
    const Replacement result = ReplaceFileAtomically(path, [&](int fd) {
        return WriteAll(fd, std::string_view(reinterpret_cast<const char*>(destination.bytes),
                                             destination.size));
    });
    if (result == Replacement::READ_ONLY) errno = EACCES;
    return result == Replacement::DONE ? 1 : 0;
}

}  // namespace tofra
