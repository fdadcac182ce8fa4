// SPDX-License-Identifier: GPL-3.0-or-later
// Queued calls from the worker thread to the main window.
#include "viewer/ui/worker_relay.h"

#include <memory>

#include <QMetaObject>
#include <QObject>

namespace tofra {

void WorkerRelay::StepProgress() {
    QMetaObject::invokeMethod(
        &m_context, [this] { m_handlers.step(); }, Qt::QueuedConnection);
}

void WorkerRelay::SetProgressRange(int32_t maximum) {
    QMetaObject::invokeMethod(
        &m_context, [this, maximum] { m_handlers.range(maximum); }, Qt::QueuedConnection);
}

void WorkerRelay::OnWorkerDone(WorkerDone done) {
    // The list travels inside the queued call: it is the main thread's again
    // only when the call runs there.
    QMetaObject::invokeMethod(
        &m_context, [this, done = std::move(done)]() mutable { m_handlers.done(std::move(done)); },
        Qt::QueuedConnection);
}

void WorkerRelay::OnListGrown(int32_t listed) {
    QMetaObject::invokeMethod(
        &m_context, [this, listed] { m_handlers.listed(listed); }, Qt::QueuedConnection);
}

void WorkerRelay::OnCurrentPictureKnown(std::string path) {
    QMetaObject::invokeMethod(
        &m_context, [this, path = std::move(path)]() mutable { m_handlers.known(std::move(path)); },
        Qt::QueuedConnection);
}

}  // namespace tofra
