// The JPEG frame writer over libjpeg's compression interface, with the
// library's fatal errors brought back to the call by longjmp.
#include "common/jpeg_frame_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace tofra {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf recovery;
};

void ErrorExit(j_common_ptr info) {
    // base is the first member, so the library's pointer is ours.
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    longjmp(manager->recovery, 1);
}

void SilentOutput(j_common_ptr) {}

// Everything between setjmp and its longjmp lives here, over locals with
// trivial destructors only. Returns whether the whole picture was written.
bool Compress(FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = SilentOutput;
    if (setjmp(errors.recovery) != 0) {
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

// A name beside `path` that no other writer uses at the same time: hidden,
// and not ending in ".jpg", so no reader takes it for a frame.
std::string TemporaryNameFor(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(0, nameStart);
    name += '.';
    name.append(path, nameStart);
    name += ".tmp";
    name += std::to_string(getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
    name += '-';
    name += std::to_string(attempt);
    return name;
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
    if (pixels == nullptr || width <= 0 || height <= 0 || path.empty()) {
        errno = 0;
        return 0;
    }
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path, attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return 0;
        }
    }
    if (fd < 0) {
        return 0;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int reason = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = reason;
        return 0;
    }
    errno = 0;
    bool written = Compress(file, pixels, static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height), quality);
    written = fflush(file) == 0 && ferror(file) == 0 && written;
    int reason = errno;
    written = fclose(file) == 0 && written;
    if (reason == 0) reason = errno;
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        reason = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        errno = reason;
        return 0;
    }
    return 1;
}

}  // namespace tofra
