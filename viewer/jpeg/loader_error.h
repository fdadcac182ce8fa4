// The decoders' error manager: libjpeg's standard one, silent, whose fatal
// errors jump back into the loader that armed it. Internal to the JPEG code.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace tofra {

struct LoaderError {
    jpeg_error_mgr manager;  // first, so that the decoder's err pointer is ours
    std::jmp_buf jump;
};

// Sets up `error` (jpeg_std_error, silent messages, LoaderErrorExit) and
// returns its manager for the decoder's err field. The caller arms `jump`.
jpeg_error_mgr* InitLoaderError(LoaderError& error);

// libjpeg's error exit: formats the message, shows nothing, and jumps to the
// loader's armed point. Never returns.
[[noreturn]] void LoaderErrorExit(j_common_ptr decoder);

}  // namespace tofra
