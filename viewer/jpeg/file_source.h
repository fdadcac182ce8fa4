// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's data source over an open stdio file, with a large read buffer
// and libjpeg's usual answer to an early end (a fake end-of-image marker).
// Internal to the JPEG code: this header exposes jpeglib.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace tofra {

inline constexpr size_t FILE_SOURCE_BUFFER_SIZE = 409600;

struct FileSource {
    jpeg_source_mgr pub;  // first, so that the decoder's src pointer is ours
    FILE* file;
    JOCTET* buffer;
    boolean startOfFile;
};

// Installs a FileSource on `decoder`, allocated once from its permanent pool.
// `file` stays the caller's; it must outlive the decoding.
void AttachFileSource(j_decompress_ptr decoder, FILE* file);

}  // namespace tofra
