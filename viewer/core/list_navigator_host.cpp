// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator's view of the viewer's image list.
#include "viewer/core/list_navigator_host.h"

namespace tofra {

int ListNavigatorHost::ImageCount() const {
    return m_lists.WorkerRunning() ? 0 : m_lists.List().Count();
}

int ListNavigatorHost::CurrentIndex() const {
    return m_lists.WorkerRunning() ? 0 : m_lists.List().currentIndex;
}

void ListNavigatorHost::SetCurrentIndex(int displayPosition) {
    m_lists.List().currentIndex = displayPosition;
}

ImageEntry ListNavigatorHost::EntryAt(int displayPosition) const {
    return m_lists.List().EntryAt(displayPosition);
}

bool ListNavigatorHost::SubfoldersOn() const { return m_context.SubfoldersOn(); }

int ListNavigatorHost::AutoAdvanceIntervalMs() const {
    return m_view == StepView::PREVIEW ? m_context.viewerSettings.previewIntervalMs
                                       : m_context.viewerSettings.fullScreenIntervalMs;
}

int ListNavigatorHost::FastStepIntervalMs() const {
    return m_context.viewerSettings.fastStepIntervalMs;
}

}  // namespace tofra
