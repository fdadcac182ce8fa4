// SPDX-License-Identifier: GPL-3.0-or-later
// The data source that feeds the viewer's decoders from a file.
#include "viewer/jpeg/file_source.h"

#include <jerror.h>

namespace tofra {
namespace {

FileSource* SourceOf(j_decompress_ptr decoder) {
    return reinterpret_cast<FileSource*>(decoder->src);
}

void InitSource(j_decompress_ptr decoder) { SourceOf(decoder)->startOfFile = TRUE; }

boolean FillInputBuffer(j_decompress_ptr decoder) {
    FileSource* source = SourceOf(decoder);
    size_t count = fread(source->buffer, 1, FILE_SOURCE_BUFFER_SIZE, source->file);
    if (count == 0) {
        if (source->startOfFile) ERREXIT(decoder, JERR_INPUT_EMPTY);
        WARNMS(decoder, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr decoder, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = decoder->src;
    auto remaining = static_cast<size_t>(count);
    while (remaining > source->bytes_in_buffer) {
        remaining -= source->bytes_in_buffer;
        FillInputBuffer(decoder);
    }
    source->next_input_byte += remaining;
    source->bytes_in_buffer -= remaining;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void AttachFileSource(j_decompress_ptr decoder, FILE* file) {
    auto common = reinterpret_cast<j_common_ptr>(decoder);
    if (decoder->src == nullptr) {
        auto* source = static_cast<FileSource*>(
            (*decoder->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(FileSource)));
        source->buffer = static_cast<JOCTET*>(
            (*decoder->mem->alloc_large)(common, JPOOL_PERMANENT, FILE_SOURCE_BUFFER_SIZE));
        decoder->src = &source->pub;
    }
    FileSource* source = SourceOf(decoder);
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->file = file;
}

}  // namespace tofra
