// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's decoders over libjpeg. The one setjmp stays in RunDecoder,
// over locals with trivial destructors; owning wrappers live only in the
// callers around it.
#include "viewer/jpeg/jpeg_loader.h"

#include <algorithm>
#include <bit>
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

// A decoding's output, bytes or 32-bit words; freed by the error path.
struct OutputBlock {
    uint8_t* bytes = nullptr;
    uint32_t* words = nullptr;
};

// Runs `decode(decoder, block)` on a decoder over `file` with the silent
// errors armed; `decode` stores its output in `block` as soon as it has it,
// so that a decoder failure frees it, and returns false when memory ran out.
// The locals of `decode` must have trivial destructors.
template <typename Decode>
OutputBlock RunDecoder(FILE* file, Decode decode) {
    jpeg_decompress_struct decoder;
    std::memset(&decoder, 0, sizeof decoder);
    SilentJpegErrors error;
    DecodeBudget budget{};
    volatile OutputBlock block;
    decoder.err = InitSilentJpegErrors(error);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        delete[] block.bytes;
        delete[] block.words;
        return {};
    }
    StartDecoder(&decoder, file, budget);
    if (!decode(&decoder, block)) {
        jpeg_destroy_decompress(&decoder);
        return {};
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return {block.bytes, block.words};
}

// How a colour picture's rows lie in its block.
enum class Layout {
    BGR_BOTTOM_UP,  // BgrPicture
    WORDS,          // DisplayPicture
};

// The byte order of a 0xFFRRGGBB word in memory, which the decoder can write
// straight (its filler byte is 0xFF).
constexpr J_COLOR_SPACE WORD_COLOUR_SPACE =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Rows the decoder is asked for at once: its own output group, so that it
// needs no spare row of its own.
constexpr int MAX_ROWS_AT_ONCE = 4;

bool DecodeColour(j_decompress_ptr decoder, int mode, Layout layout, volatile OutputBlock& block,
                  int& outWidth, int& outHeight) {
    const bool words = layout == Layout::WORDS;
    if ((mode & LOAD_GREY) != 0) {
        decoder->out_color_space = JCS_GRAYSCALE;
    } else if (decoder->out_color_space == JCS_RGB) {
        // The decoder writes the pixels in place itself: no exchange pass.
        decoder->out_color_space = words ? WORD_COLOUR_SPACE : JCS_EXT_BGR;
    }
    if ((mode & LOAD_SCALE_MASK) != 0) {
        decoder->scale_num = 1;
        decoder->scale_denom = static_cast<unsigned>(mode & LOAD_SCALE_MASK);
    }
    jpeg_start_decompress(decoder);

    const size_t width = decoder->output_width;
    const size_t height = decoder->output_height;
    const size_t pixelBytes = words ? 4 : 3;
    const size_t rowBytes = width * pixelBytes;
    uint8_t* pixels = nullptr;
    if (words) {
        uint32_t* const allocated = new (std::nothrow) uint32_t[width * height];
        block.words = allocated;
        pixels = reinterpret_cast<uint8_t*>(allocated);
    } else {
        pixels = new (std::nothrow) uint8_t[rowBytes * height];
        block.bytes = pixels;
    }
    if (pixels == nullptr) return false;
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    const auto rowAt = [&](size_t y) { return pixels + (words ? y : height - 1 - y) * rowBytes; };
    const bool direct =
        decoder->out_color_space == JCS_EXT_BGR || decoder->out_color_space == WORD_COLOUR_SPACE;
    const int components = decoder->output_components;
    if (!direct && components != 1 && components != 3) {
        if (words) {
            std::fill_n(reinterpret_cast<uint32_t*>(pixels), width * height, OPAQUE_BLACK);
        } else {
            std::memset(pixels, 0, rowBytes * height);
        }
    }
    JSAMPARRAY scratch = (*decoder->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(decoder), JPOOL_IMAGE,
        static_cast<JDIMENSION>(width * static_cast<size_t>(components)), 1);
    const int group = std::clamp(decoder->rec_outbuf_height, 1, MAX_ROWS_AT_ONCE);

    while (decoder->output_scanline < decoder->output_height) {
        const size_t y = decoder->output_scanline;
        if (direct) {
            JSAMPROW targets[MAX_ROWS_AT_ONCE];
            const size_t count = std::min(static_cast<size_t>(group), height - y);
            for (size_t i = 0; i < count; ++i) targets[i] = rowAt(y + i);
            jpeg_read_scanlines(decoder, targets, static_cast<JDIMENSION>(count));
            continue;
        }
        jpeg_read_scanlines(decoder, scratch, 1);
        const uint8_t* source = scratch[0];
        uint8_t* row = rowAt(y);
        if (words) {
            auto* word = reinterpret_cast<uint32_t*>(row);
            if (components == 3) {
                for (size_t x = 0; x < width; ++x, source += 3) {
                    word[x] = OPAQUE_BLACK | uint32_t{source[0]} << 16 | uint32_t{source[1]} << 8 |
                              source[2];
                }
            } else if (components == 1) {
                for (size_t x = 0; x < width; ++x) word[x] = OPAQUE_BLACK | source[x] * 0x010101u;
            }
        } else if (components == 3) {
            for (size_t x = 0; x < width; ++x, source += 3, row += 3) {
                row[0] = source[2];
                row[1] = source[1];
                row[2] = source[0];
            }
        } else if (components == 1) {
            for (size_t x = 0; x < width; ++x, row += 3) row[0] = row[1] = row[2] = source[x];
        }
    }
    return true;
}

bool DecodeGrey(j_decompress_ptr decoder, int scaleDenominator, volatile OutputBlock& block,
                int& outWidth, int& outHeight) {
    decoder->out_color_space = JCS_GRAYSCALE;
    decoder->scale_num = 1;
    decoder->scale_denom = static_cast<unsigned>(scaleDenominator);
    decoder->dct_method = JDCT_IFAST;
    decoder->do_block_smoothing = FALSE;
    decoder->dither_mode = JDITHER_ORDERED;
    jpeg_start_decompress(decoder);

    const size_t width = decoder->output_width;
    const size_t height = decoder->output_height;
    uint8_t* const pixels = new (std::nothrow) uint8_t[width * height];
    block.bytes = pixels;
    if (pixels == nullptr) return false;
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    // Down to the bottom of the centred square: the signature needs no more.
    const size_t rows = height > width ? width + (height - width) / 2 : height;
    while (decoder->output_scanline < rows) {
        JSAMPROW target = pixels + decoder->output_scanline * width;
        jpeg_read_scanlines(decoder, &target, 1);
    }
    decoder->output_scanline = decoder->output_height;
    return true;
}

// Opens `path` and runs `decode` on it.
template <typename Decode>
OutputBlock Load(const std::string& path, int& outWidth, int& outHeight, Decode decode) {
    outWidth = 0;
    outHeight = 0;
    const FileHandle file = OpenPictureFile(path);
    if (!file) return {};
    return RunDecoder(file.get(), decode);
}

OutputBlock LoadColour(const std::string& path, int& outWidth, int& outHeight, int mode,
                       Layout layout) {
    return Load(path, outWidth, outHeight, [&](auto decoder, auto& block) {
        return DecodeColour(decoder, mode, layout, block, outWidth, outHeight);
    });
}

}  // namespace

BgrPicture LoadPictureBgr(const std::string& path, int& outWidth, int& outHeight, int mode) {
    return BgrPicture(LoadColour(path, outWidth, outHeight, mode, Layout::BGR_BOTTOM_UP).bytes);
}

DisplayPicture LoadDisplayPicture(const std::string& path, int& outWidth, int& outHeight,
                                  int mode) {
    return DisplayPicture(LoadColour(path, outWidth, outHeight, mode, Layout::WORDS).words);
}

GreyPicture LoadGreyPicture(const std::string& path, int& outWidth, int& outHeight,
                            int scaleDenominator) {
    if (scaleDenominator < 1) scaleDenominator = 1;
    return GreyPicture(Load(path, outWidth, outHeight, [&](auto decoder, auto& block) {
                           return DecodeGrey(decoder, scaleDenominator, block, outWidth, outHeight);
                       }).bytes);
}

}  // namespace tofra
