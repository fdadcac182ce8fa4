// The navigator's view of the viewer's own image list, shared by the preview
// and the full-screen view; each window says how it shows the picture.
#pragma once

#include "viewer/core/navigator.h"

namespace tofra {

// Reads and moves currentIndex over imageTable, in display order; the
// subfolder setting comes from viewerFlags. GUI thread only, while no worker
// owns the list.
class ListNavigatorHost : public NavigatorHost {
  public:
    int ImageCount() const override;
    int CurrentIndex() const override;
    void SetCurrentIndex(int displayPosition) override;
    ImageEntry EntryAt(int displayPosition) const override;
    bool SubfoldersOn() const override;
};

}  // namespace tofra
