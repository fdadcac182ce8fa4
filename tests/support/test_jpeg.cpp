// SPDX-License-Identifier: GPL-3.0-or-later
// Test pictures through libjpeg: the compressor in memory, the decompressor
// from a file.
#include "tests/support/test_jpeg.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tofra::testing {

std::vector<uint8_t> EncodeJpeg(const JpegSpec& spec) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr error{};
    encoder.err = jpeg_std_error(&error);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(spec.width);
    encoder.image_height = static_cast<JDIMENSION>(spec.height);
    encoder.input_components = spec.components;
    encoder.in_color_space =
        spec.components == 1 ? JCS_GRAYSCALE : (spec.components == 4 ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, spec.quality, TRUE);
    // Full chroma resolution, so that single pixels keep their colour.
    for (int c = 0; spec.fullChroma && c < encoder.num_components; ++c) {
        encoder.comp_info[c].h_samp_factor = 1;
        encoder.comp_info[c].v_samp_factor = 1;
    }
    if (spec.progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(spec.width * spec.components));
    while (encoder.next_scanline < encoder.image_height) {
        const int y = static_cast<int>(encoder.next_scanline);
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < spec.components; ++c) {
                row[static_cast<size_t>(x * spec.components + c)] = spec.sample(x, y, c);
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&encoder, &pointer, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

bool WriteJpeg(const std::string& path, const JpegSpec& spec) {
    const std::vector<uint8_t> bytes = EncodeJpeg(spec);
    return !bytes.empty() && WriteFile(path, bytes);
}

bool Near(const Rgb& seen, const Rgb& wanted, int tolerance) {
    return std::abs(seen.red - wanted.red) <= tolerance &&
           std::abs(seen.green - wanted.green) <= tolerance &&
           std::abs(seen.blue - wanted.blue) <= tolerance;
}

namespace {

struct DecodeErrors {
    jpeg_error_mgr base;
    jmp_buf recovery;
};

void DecodeErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<DecodeErrors*>(info->err)->recovery, 1);
}

// The longjmp stays in here, over the decompressor and `out` only.
bool DecodeInto(FILE* file, DecodedJpeg& out) {
    jpeg_decompress_struct info;
    DecodeErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = DecodeErrorExit;
    if (setjmp(errors.recovery) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.num_components;
    out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) *
                                            static_cast<size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<DecodedJpeg> ReadJpeg(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    DecodedJpeg out;
    const bool ok = DecodeInto(file, out);
    fclose(file);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace tofra::testing
