// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's two decoders over libjpeg, and the row padding of pictures.
// Each decoder's setjmp stays in one function whose locals have trivial
// destructors; owning wrappers live only in the callers around it.
#include "viewer/jpeg/jpeg_loader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>

#include "common/jpeg_errors.h"
#include "common/regular_file.h"
#include "viewer/jpeg/file_source.h"

namespace tofra {
namespace {

// The work a picture may cost, so that a forged file cannot hold the window
// much longer than a normal picture of its size. A progressive file pays
// once per scan for every block of the components in the scan: libjpeg's
// script visits a block about five times on average, the heaviest scripts
// of common encoders about eight. Real files have a dozen scans or so.
constexpr int MAX_SCANS = 64;
constexpr uint64_t MAX_BLOCK_VISITS_PER_BLOCK = 8;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

FileHandle OpenPictureFile(const std::string& path) {
    UniqueFd fd = OpenRegularFile(path);
    if (!fd) return nullptr;
    FILE* file = fdopen(fd.Get(), "rb");
    if (file != nullptr) fd.Release();
    return FileHandle(file);
}

// The decoder's progress monitor, which sees every scan begin.
struct DecodeBudget {
    jpeg_progress_mgr manager;  // first, so that the decoder's progress pointer is ours
    int lastScan;
    uint64_t blockVisits;
};

uint64_t BlocksOf(const jpeg_component_info& component) {
    return uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

void LimitWork(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto* decoder = reinterpret_cast<j_decompress_ptr>(common);
    auto* budget = reinterpret_cast<DecodeBudget*>(decoder->progress);
    if (decoder->input_scan_number == budget->lastScan) return;
    budget->lastScan = decoder->input_scan_number;
    if (decoder->input_scan_number > MAX_SCANS) ERREXIT(common, JERR_NOTIMPL);
    uint64_t blocks = 0;
    for (int c = 0; c < decoder->num_components; ++c) blocks += BlocksOf(decoder->comp_info[c]);
    for (int c = 0; c < decoder->comps_in_scan; ++c) {
        budget->blockVisits += BlocksOf(*decoder->cur_comp_info[c]);
    }
    if (budget->blockVisits > MAX_BLOCK_VISITS_PER_BLOCK * blocks) ERREXIT(common, JERR_NOTIMPL);
}

void StartDecoder(j_decompress_ptr decoder, FILE* file, DecodeBudget& budget) {
    jpeg_create_decompress(decoder);
    AttachFileSource(decoder, file);
    budget.manager.progress_monitor = LimitWork;
    budget.lastScan = 0;
    budget.blockVisits = 0;
    decoder->progress = &budget.manager;
    jpeg_read_header(decoder, TRUE);
    if (uint64_t{decoder->image_width} * decoder->image_height > MAX_PICTURE_PIXELS) {
        ERREXIT1(decoder, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
    }
}

uint8_t* DecodeBgr(FILE* file, int mode, int& outWidth, int& outHeight) {
    jpeg_decompress_struct decoder;
    std::memset(&decoder, 0, sizeof decoder);
    SilentJpegErrors error;
    DecodeBudget budget{};
    uint8_t* volatile block = nullptr;
    decoder.err = InitSilentJpegErrors(error);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        delete[] block;
        return nullptr;
    }
    StartDecoder(&decoder, file, budget);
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
    SilentJpegErrors error;
    DecodeBudget budget{};
    uint8_t* volatile block = nullptr;
    decoder.err = InitSilentJpegErrors(error);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        delete[] block;
        return nullptr;
    }
    StartDecoder(&decoder, file, budget);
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
    const FileHandle file = OpenPictureFile(path);
    if (!file) return nullptr;
    return BgrPicture(DecodeBgr(file.get(), mode, outWidth, outHeight));
}

GreyPicture LoadGreyPicture(const std::string& path, int& outWidth, int& outHeight,
                            int scaleDenominator) {
    outWidth = 0;
    outHeight = 0;
    if (scaleDenominator < 1) scaleDenominator = 1;
    const FileHandle file = OpenPictureFile(path);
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
