// SPDX-License-Identifier: GPL-3.0-or-later
// The media detector's video length behind one C function: the module that
// VideoLengths loads.
#include "platform/media/media_detector.h"

extern "C" __attribute__((visibility("default"))) double tofra_video_length(const char* path) {
    static const bool quiet = [] {
        tofra::media::QuietMediaLibraryLog();
        return true;
    }();
    static_cast<void>(quiet);
    const std::unique_ptr<tofra::media::MediaDetector> detector =
        tofra::media::MediaDetector::Open(path);
    if (!detector || !detector->HasVideo()) return 0.0;
    return detector->Length();
}
