// What a viewer worker thread (the subfolder scan, the similarity sort) tells
// the window that started it. Every method is called on the worker thread; an
// implementation hands each call over to its own thread as a queued call and
// must not block. After WorkerDone the worker touches no shared state again:
// the image list and the similarity tables pass back with that call.
#pragma once

#include <cstdint>

namespace tofra {

// lParam of WorkerDone: which worker finished.
inline constexpr uint32_t WORKER_SIMILARITY_SORT = 0;
inline constexpr uint32_t WORKER_FOLDER_SCAN = 1;

class WorkerHost {
  public:
    virtual ~WorkerHost() = default;

    // One step of the progress bar.
    virtual void StepProgress() = 0;
    // New range 0..maximum of the progress bar; the position starts again at 0.
    virtual void SetProgressRange(int32_t maximum) = 0;
    // The role of WM_WORKER_DONE: wParam 1 = stopped by cancelEvent, 0 = done;
    // lParam = WORKER_FOLDER_SCAN or WORKER_SIMILARITY_SORT.
    virtual void WorkerDone(uint32_t wParam, uint32_t lParam) = 0;
};

}  // namespace tofra
