// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: both decoders over arbitrary bytes, at every scale. They
// read from a path, so each input is written to one in-memory file first.
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "viewer/jpeg/jpeg_loader.h"

namespace {

// A picture costs time by its size, within the loader's limits: a timeout is
// a finding only for inputs that cost more than their size says, so larger
// pictures the loader would decode are left out (the largest allowed one
// takes seconds in this instrumented build).
constexpr uint64_t LARGEST_TIMED_PICTURE = uint64_t{1} << 20;

struct HeaderError {
    jpeg_error_mgr manager;  // first, so that the decoder's error pointer is ours
    std::jmp_buf jump;
};

void HeaderErrorExit(j_common_ptr common) {
    std::longjmp(reinterpret_cast<HeaderError*>(common->err)->jump, 1);
}

void NoMessage(j_common_ptr /*common*/) {}

// The size the stream's header declares, in pixels; 0 when it has none.
uint64_t DeclaredPixels(const uint8_t* data, size_t size) {
    jpeg_decompress_struct decoder;
    HeaderError error;
    decoder.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = HeaderErrorExit;
    error.manager.output_message = NoMessage;
    uint64_t pixels = 0;
    jpeg_create_decompress(&decoder);
    if (setjmp(error.jump) == 0) {
        jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&decoder, TRUE) == JPEG_HEADER_OK) {
            pixels = uint64_t{decoder.image_width} * decoder.image_height;
        }
    }
    jpeg_destroy_decompress(&decoder);
    return pixels;
}

int InputFile() {
    static const int fd = memfd_create("tofra-fuzz-input", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint64_t pixels = DeclaredPixels(data, size);
    if (pixels > LARGEST_TIMED_PICTURE && pixels <= tofra::MAX_PICTURE_PIXELS) return 0;
    const int fd = InputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    // The input's size picks the modes, so that the bytes stay a plain JPEG
    // stream that the fuzzer's dictionary of markers can work on.
    static const int scales[] = {0, 2, 4, 8};
    const int mode = scales[size % 4] | static_cast<int>((size / 4) % 2);
    int width = 0;
    int height = 0;
    const tofra::BgrPicture colour = tofra::LoadPictureBgr(path, width, height, mode);
    if (colour && (width <= 0 || height <= 0)) __builtin_trap();
    const tofra::GreyPicture grey = tofra::LoadGreyPicture(path, width, height, (1 << (size % 4)));
    if (grey && (width <= 0 || height <= 0)) __builtin_trap();
    return 0;
}
