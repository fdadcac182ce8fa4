// SPDX-License-Identifier: GPL-3.0-or-later
// The videos of a sampling run: built from a folder (or a folder tree) or
// taken from the file chooser, each with the helper that samples it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tofra {

// Which helper samples a video; the numbers are the old list's kind byte.
enum class SamplingKind : uint8_t { ORDINARY = 0, REAL_MEDIA = 1 };

struct SamplingEntry {
    std::string path;  // as on disk: the helper opens it and names the frames after it
    SamplingKind kind = SamplingKind::ORDINARY;

    bool operator==(const SamplingEntry&) const = default;
};

using SamplingList = std::vector<SamplingEntry>;

// The kind of one video: REAL_MEDIA when its lower-cased extension begins
// with "r" (common/video_files.h).
SamplingKind SamplingKindOf(const std::string& path);

// The videos of `folder` (IsVideoFileName), or with `subfolders` those of
// every folder of its tree that holds a video directly, the folders in
// byte-wise order of their paths (links to folders are not followed); within
// a folder by file name, byte-wise. Then every RealMedia video moves behind
// the others, each group keeping its order. Empty for an empty or unreadable
// folder.
SamplingList BuildSamplingList(const std::string& folder, bool subfolders);

// Chosen files in the order given, each with its kind; nothing is sorted.
SamplingList SamplingListOf(const std::vector<std::string>& paths);

}  // namespace tofra
