// Test pictures through libjpeg's compressor, in memory.
#include "viewer/tests/test_jpeg.h"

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
    for (int c = 0; c < encoder.num_components; ++c) {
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

}  // namespace tofra::testing
