// Process-wide start-up values that the image list and the drawing toolkit
// read. Main-window thread only, except where a worker owns them (see
// image_list.h).
#pragma once

#include <cstdint>
#include <string>

namespace tofra {

inline constexpr uint32_t FLAG_SUBFOLDERS = 1;
inline constexpr uint32_t FLAG_ROTATE_FULLSCREEN = 2;
inline constexpr uint32_t FLAG_FULLSCREEN_ON_FILE = 4;
inline constexpr uint32_t FLAG_NO_SAME_VIDEO_SIMILARITY = 8;

extern uint32_t viewerFlags;
extern std::string currentFolder;
// Path of the picture last shown; at start-up the picture named on the
// command line.
extern std::string currentImagePath;
// 0 nothing pending; 1 or 2: a start file is pending (currentImagePath).
extern int32_t startMode;
extern bool isNtPlatform;
// The executable's folder with a trailing "/", where the helpers are.
extern std::string exeDirectory;

}  // namespace tofra
