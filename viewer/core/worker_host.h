// SPDX-License-Identifier: GPL-3.0-or-later
// What a viewer worker thread (the subfolder scan, the similarity sort) tells
// the window that started it, and how it hands the image list back.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/core/image_list.h"

namespace tofra {

enum class WorkerKind { SIMILARITY_SORT, FOLDER_SCAN };

// The role of WM_WORKER_DONE: which worker ended, whether cancelEvent stopped
// it, and the image list it was lent, which passes back with this value.
struct WorkerDone {
    bool stopped = false;
    WorkerKind worker = WorkerKind::FOLDER_SCAN;
    ImageList list;
};

// Every method is called on the worker thread; an implementation hands each
// call over to its own thread as a queued call and must not block. After
// OnWorkerDone the worker touches nothing shared again.
class WorkerHost {
  public:
    virtual ~WorkerHost() = default;

    // One step of the progress bar.
    virtual void StepProgress() = 0;
    // New range 0..maximum of the progress bar; the position starts again at 0.
    virtual void SetProgressRange(int32_t maximum) = 0;
    // The worker's end; the implementation passes `done` to
    // WorkerHandOver::TakeBack on its own thread.
    virtual void OnWorkerDone(WorkerDone done) = 0;
};

// What the folder scan tells besides: how far the list has come, so that the
// window can show it while the rest is still read. Same thread rules.
class FolderScanHost : public WorkerHost {
  public:
    // The number of pictures listed so far; it only rises.
    virtual void OnListGrown(int32_t listed) = 0;
    // The picture that will be current when the list comes back, as soon as
    // the scan is sure of it (its position cannot change any more).
    virtual void OnCurrentPictureKnown(std::string path) = 0;
};

}  // namespace tofra
