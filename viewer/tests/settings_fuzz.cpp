// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the settings file reader: any content gives settings, and the file
// written from them reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/core/viewer_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string written = tofra::FormatViewerSettings(tofra::ParseViewerSettings(content));
    const std::string rewritten = tofra::FormatViewerSettings(tofra::ParseViewerSettings(written));
    if (written != rewritten) __builtin_trap();
    return 0;
}
