// The viewer's two decoders over libjpeg, and the row padding of pictures.
// Each decoder's setjmp stays in one function whose locals have trivial
// destructors; owning wrappers live only in the callers around it.
#include "viewer/jpeg/jpeg_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>

#include "viewer/jpeg/file_source.h"
#include "viewer/jpeg/loader_error.h"

namespace tofra {
namespace {

// A forged progressive stream can repeat tiny scans without end; real
// pictures have a dozen or so.
constexpr int MAX_SCANS = 1000;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Opens only regular files: a FIFO named like a picture would block.
FileHandle OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return FileHandle(file);
}

void LimitScans(j_common_ptr common) {
    if (common->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > MAX_SCANS) {
        ERREXIT(common, JERR_NOTIMPL);
    }
}

void StartDecoder(j_decompress_ptr decoder, FILE* file, jpeg_progress_mgr& progress) {
    jpeg_create_decompress(decoder);
    AttachFileSource(decoder, file);
    progress.progress_monitor = LimitScans;
    decoder->progress = &progress;
    jpeg_read_header(decoder, TRUE);
    if (uint64_t{decoder->image_width} * decoder->image_height > MAX_PICTURE_PIXELS) {
        ERREXIT1(decoder, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
    }
}

uint8_t* DecodeBgr(FILE* file, int mode, int& outWidth, int& outHeight) {
    jpeg_decompress_struct decoder;
    std::memset(&decoder, 0, sizeof decoder);
    LoaderError error;
    jpeg_progress_mgr progress{};
    uint8_t* volatile block = nullptr;
    decoder.err = InitLoaderError(error);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        delete[] block;
        return nullptr;
    }
    StartDecoder(&decoder, file, progress);
    if ((mode & LOAD_GREY) != 0) {
        decoder.out_color_space = JCS_GRAYSCALE;
    } else if (decoder.out_color_space == JCS_RGB) {
        // The decoder writes blue, green, red itself: no exchange pass.
        decoder.out_color_space = JCS_EXT_BGR;
    }
    if ((mode & LOAD_SCALE_MASK) != 0) {
        decoder.scale_num = 1;
        decoder.scale_denom = static_cast<unsigned>(mode & LOAD_SCALE_MASK);
    }
    jpeg_start_decompress(&decoder);

    const size_t width = decoder.output_width;
    const size_t height = decoder.output_height;
    const size_t rowBytes = width * 3;
    block = new (std::nothrow) uint8_t[rowBytes * height];
    if (block == nullptr) {
        jpeg_destroy_decompress(&decoder);
        return nullptr;
    }
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    const int components = decoder.output_components;
    if (components != 1 && components != 3) std::memset(block, 0, rowBytes * height);
    JSAMPARRAY scratch = (*decoder.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
        static_cast<JDIMENSION>(width * static_cast<size_t>(components)), 1);

    while (decoder.output_scanline < decoder.output_height) {
        uint8_t* row = block + (height - 1 - decoder.output_scanline) * rowBytes;
        if (decoder.out_color_space == JCS_EXT_BGR) {
            JSAMPROW target = row;
            jpeg_read_scanlines(&decoder, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&decoder, scratch, 1);
        const uint8_t* source = scratch[0];
        if (components == 3) {
            for (size_t x = 0; x < width; ++x, source += 3, row += 3) {
                row[0] = source[2];
                row[1] = source[1];
                row[2] = source[0];
            }
        } else if (components == 1) {
            for (size_t x = 0; x < width; ++x, row += 3) row[0] = row[1] = row[2] = source[x];
        }
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return block;
}

uint8_t* DecodeGrey(FILE* file, int scaleDenominator, int& outWidth, int& outHeight) {
    jpeg_decompress_struct decoder;
    std::memset(&decoder, 0, sizeof decoder);
    LoaderError error;
    jpeg_progress_mgr progress{};
    uint8_t* volatile block = nullptr;
    decoder.err = InitLoaderError(error);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        delete[] block;
        return nullptr;
    }
    StartDecoder(&decoder, file, progress);
    decoder.out_color_space = JCS_GRAYSCALE;
    decoder.scale_num = 1;
    decoder.scale_denom = static_cast<unsigned>(scaleDenominator);
    decoder.dct_method = JDCT_IFAST;
    decoder.do_block_smoothing = FALSE;
    decoder.dither_mode = JDITHER_ORDERED;
    jpeg_start_decompress(&decoder);

    const size_t width = decoder.output_width;
    const size_t height = decoder.output_height;
    block = new (std::nothrow) uint8_t[width * height];
    if (block == nullptr) {
        jpeg_destroy_decompress(&decoder);
        return nullptr;
    }
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    // Down to the bottom of the centred square: the signature needs no more.
    const size_t rows = height > width ? width + (height - width) / 2 : height;
    while (decoder.output_scanline < rows) {
        JSAMPROW target = block + decoder.output_scanline * width;
        jpeg_read_scanlines(&decoder, &target, 1);
    }
    decoder.output_scanline = decoder.output_height;
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return block;
}

}  // namespace

BgrPicture LoadPictureBgr(const std::string& path, int& outWidth, int& outHeight, int mode) {
    outWidth = 0;
    outHeight = 0;
    const FileHandle file = OpenRegularFile(path);
    if (!file) return nullptr;
    return BgrPicture(DecodeBgr(file.get(), mode, outWidth, outHeight));
}

GreyPicture LoadGreyPicture(const std::string& path, int& outWidth, int& outHeight,
                            int scaleDenominator) {
    outWidth = 0;
    outHeight = 0;
    if (scaleDenominator < 1) scaleDenominator = 1;
    const FileHandle file = OpenRegularFile(path);
    if (!file) return nullptr;
    return GreyPicture(DecodeGrey(file.get(), scaleDenominator, outWidth, outHeight));
}

std::unique_ptr<uint8_t[]> PadRowsToDib(const uint8_t* picture, int width, int height) {
    if (picture == nullptr || width <= 0 || height <= 0) return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t stride = BitmapStride(static_cast<uint32_t>(width));
    if (stride == rowBytes) return nullptr;
    std::unique_ptr<uint8_t[]> padded(new (std::nothrow)
                                          uint8_t[stride * static_cast<size_t>(height)]);
    if (!padded) return nullptr;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        std::memcpy(padded.get() + y * stride, picture + y * rowBytes, rowBytes);
    }
    return padded;
}

}  // namespace tofra
