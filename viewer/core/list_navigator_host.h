// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator's view of the viewer's own image list, shared by the preview
// and the full-screen view; each window says how it shows the picture.
#pragma once

#include "viewer/core/navigator.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"

namespace tofra {

// Which window steps: the two auto-advance intervals differ.
enum class StepView { PREVIEW, FULL_SCREEN };

// Reads and moves currentIndex over the list that `lists` holds, in display
// order; while a worker holds the list there are no pictures. The subfolder
// setting and the intervals come from the context. GUI thread only.
class ListNavigatorHost : public NavigatorHost {
  public:
    ListNavigatorHost(WorkerHandOver& lists, const ViewerContext& context, StepView view)
        : m_lists(lists), m_context(context), m_view(view) {}

    int ImageCount() const override;
    int CurrentIndex() const override;
    void SetCurrentIndex(int displayPosition) override;
    ImageEntry EntryAt(int displayPosition) const override;
    bool SubfoldersOn() const override;
    int AutoAdvanceIntervalMs() const override;
    int FastStepIntervalMs() const override;

  private:
    WorkerHandOver& m_lists;
    const ViewerContext& m_context;
    StepView m_view;
};

}  // namespace tofra
