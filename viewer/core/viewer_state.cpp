// Storage of the process-wide start-up values.
#include "viewer/core/viewer_state.h"

namespace tofra {

uint32_t viewerFlags = FLAG_ROTATE_FULLSCREEN | FLAG_NO_SAME_VIDEO_SIMILARITY;
std::string currentFolder;
std::string currentImagePath;
int32_t startMode = 0;
bool isNtPlatform = true;
std::string exeDirectory;

}  // namespace tofra
