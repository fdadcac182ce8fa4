// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the lengths module.
#include "platform/media/video_lengths.h"

#include <dlfcn.h>

namespace tofra::media {

std::optional<VideoLengths> VideoLengths::Load(const std::string& folder, std::string* failure) {
    // A bare name would be looked for along the library path.
    if (folder.empty()) {
        if (failure != nullptr) *failure = "no folder of the programs";
        return std::nullopt;
    }
    const std::string path = folder + VIDEO_LENGTHS_MODULE;
    // Never closed: FFmpeg's libraries are not made to be unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* function = module != nullptr ? dlsym(module, VIDEO_LENGTH_FUNCTION) : nullptr;
    if (function == nullptr) {
        if (failure != nullptr) {
            const char* reason = dlerror();
            *failure = reason != nullptr ? reason : path + ": no " + VIDEO_LENGTH_FUNCTION;
        }
        return std::nullopt;
    }
    return VideoLengths(reinterpret_cast<LengthFunction>(function));
}

}  // namespace tofra::media
