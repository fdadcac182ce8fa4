// libFuzzer target: both decoders over arbitrary bytes, at every scale. They
// read from a path, so each input is written to one in-memory file first.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "viewer/jpeg/jpeg_loader.h"

namespace {

int InputFile() {
    static const int fd = memfd_create("tofra-fuzz-input", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
