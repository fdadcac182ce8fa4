// SPDX-License-Identifier: GPL-3.0-or-later
// libjpeg's standard error manager made silent, whose fatal errors jump back
// to the function that armed it: shared by every encoder and decoder. Only
// JPEG targets include this header (it exposes jpeglib).
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace tofra {

struct SilentJpegErrors {
    jpeg_error_mgr manager;  // first, so that the library's err pointer is ours
    std::jmp_buf jump;
};

// Sets up `errors` (jpeg_std_error, no message output, SilentJpegErrorExit)
// and returns the manager for the codec object's err field. The caller arms
// `jump` with setjmp in the function that owns the codec object, over locals
// with trivial destructors only.
jpeg_error_mgr* InitSilentJpegErrors(SilentJpegErrors& errors);

// libjpeg's error exit: jumps to the armed point. Nothing is shown: a broken
// picture is simply not shown or not written. Never returns.
[[noreturn]] void SilentJpegErrorExit(j_common_ptr codec);

}  // namespace tofra
