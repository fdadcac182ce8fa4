// SPDX-License-Identifier: GPL-3.0-or-later
// The worker's side of the hand-over: a FolderScanHost whose calls, made on
// the worker thread, reach the main window as queued calls on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/core/worker_host.h"

class QObject;

namespace tofra {

// The handlers run on `context`'s thread, in the order the worker called;
// none runs once `context` is gone. Made and destroyed on that thread; the
// handlers are fixed at construction, so the worker reads nothing that
// changes.
class WorkerRelay final : public FolderScanHost {
  public:
    struct Handlers {
        std::function<void()> step;
        std::function<void(int32_t maximum)> range;
        std::function<void(WorkerDone done)> done;
        std::function<void(int32_t listed)> listed;
        std::function<void(std::string path)> known;
    };
    WorkerRelay(QObject& context, Handlers handlers)
        : m_context(context), m_handlers(std::move(handlers)) {}

    void StepProgress() override;
    void SetProgressRange(int32_t maximum) override;
    void OnWorkerDone(WorkerDone done) override;
    void OnListGrown(int32_t listed) override;
    void OnCurrentPictureKnown(std::string path) override;

  private:
    QObject& m_context;
    const Handlers m_handlers;
};

}  // namespace tofra
