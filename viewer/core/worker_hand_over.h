// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds the image list: the main thread, or the one worker it is lent to.
// The list passes to the worker by move and comes back with its WorkerDone,
// so the rule that the two threads never share it is in the types.
#pragma once

#include <functional>
#include <optional>

#include "viewer/core/auto_reset_event.h"
#include "viewer/core/image_list.h"
#include "viewer/core/worker_thread.h"

namespace tofra {

// Main thread only, apart from the cancel event, which the worker polls.
class WorkerHandOver {
  public:
    explicit WorkerHandOver(ImageList list = {}) : m_list(std::move(list)) {}
    // A worker still running (the window is torn down without the close
    // path, e.g. at process end) is stopped and waited for.
    ~WorkerHandOver();
    WorkerHandOver(const WorkerHandOver&) = delete;
    WorkerHandOver& operator=(const WorkerHandOver&) = delete;

    // True from Start() until TakeBack(): the worker holds the list.
    bool WorkerRunning() const { return !m_list.has_value(); }

    // The list. Precondition: no worker runs (the process ends otherwise).
    ImageList& List();
    const ImageList& List() const;

    // Lends the list to `body`, which runs on a new thread and must end by
    // handing the list back through its host's OnWorkerDone. A stop request
    // left over from an earlier worker is cleared first.
    void Start(std::function<void(ImageList list, AutoResetEvent& cancel)> body);
    // On the main thread, when the worker's WorkerDone has arrived: waits for
    // the thread's last instructions and takes the list back.
    void TakeBack(ImageList list);

    // The user's stop request (the button "中", closing the window): the
    // worker consumes it at its next test.
    void RequestStop() { cancelEvent.Set(); }

  private:
    std::optional<ImageList> m_list;
    AutoResetEvent cancelEvent;
    WorkerThread m_thread;
};

}  // namespace tofra
