// The navigator's view of the viewer's image list.
#include "viewer/core/list_navigator_host.h"

#include "viewer/core/image_list.h"
#include "viewer/core/viewer_state.h"

namespace tofra {

int ListNavigatorHost::ImageCount() const { return imageTable.Count(); }
int ListNavigatorHost::CurrentIndex() const { return currentIndex; }
void ListNavigatorHost::SetCurrentIndex(int displayPosition) { currentIndex = displayPosition; }
ImageEntry ListNavigatorHost::EntryAt(int displayPosition) const {
    return tofra::EntryAt(displayPosition);
}
bool ListNavigatorHost::SubfoldersOn() const { return (viewerFlags & FLAG_SUBFOLDERS) != 0; }

}  // namespace tofra
