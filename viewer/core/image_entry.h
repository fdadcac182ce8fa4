// SPDX-License-Identifier: GPL-3.0-or-later
// One picture of the image list: its path and the two offsets derived from it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tofra {

// A view of one entry of the image table. `path` stays valid until the table
// is changed or released.
struct ImageEntry {
    std::string_view path;  // folder as scanned, "/", file name
    // Length of the folder, "/" and video file name when the name is a frame
    // file name (the offset of the dot before the seven digits); else 0.
    uint32_t videoPrefixLength = 0;
    // Offset of the file name inside the path.
    uint32_t folderPrefixLength = 0;

    std::string_view Name() const { return path.substr(folderPrefixLength); }
};

}  // namespace tofra
