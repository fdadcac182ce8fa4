// One picture of the image list: its path and the two offsets derived from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tofra {

// A view of one entry of the image table. `path` stays valid until the table
// is changed or released; copy it (ImageEntryCopy) to keep it longer.
struct ImageEntry {
    std::string_view path;  // folder as scanned, "/", file name
    // Length of the folder, "/" and video file name when the name is a frame
    // file name (the offset of the dot before the seven digits); else 0.
    uint32_t videoPrefixLength = 0;
    // Offset of the file name inside the path.
    uint32_t folderPrefixLength = 0;

    std::string_view Name() const { return path.substr(folderPrefixLength); }
};

// An entry that owns its path, for values that outlive a rebuild of the list.
struct ImageEntryCopy {
    std::string path;
    uint32_t videoPrefixLength = 0;
    uint32_t folderPrefixLength = 0;

    ImageEntryCopy() = default;
    explicit ImageEntryCopy(const ImageEntry& entry)
        : path(entry.path),
          videoPrefixLength(entry.videoPrefixLength),
          folderPrefixLength(entry.folderPrefixLength) {}
    ImageEntry View() const { return {path, videoPrefixLength, folderPrefixLength}; }
};

}  // namespace tofra
