// SPDX-License-Identifier: GPL-3.0-or-later
// The silent libjpeg error manager.
#include "common/jpeg_errors.h"

namespace tofra {
namespace {

// Warnings and trace messages are the library's business: not even formatted.
void DropMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InitSilentJpegErrors(SilentJpegErrors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = SilentJpegErrorExit;
    manager->output_message = DropMessage;
    return manager;
}

void SilentJpegErrorExit(j_common_ptr codec) {
    std::longjmp(reinterpret_cast<SilentJpegErrors*>(codec->err)->jump, 1);
}

}  // namespace tofra
