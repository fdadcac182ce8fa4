// SPDX-License-Identifier: GPL-3.0-or-later
// Lending the image list to a worker and taking it back.
#include "viewer/core/worker_hand_over.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tofra {

namespace {

[[noreturn]] void ListLent() {
    // A main-thread reader of a list the worker holds would race it.
    std::fputs("tofra: the image list was read while a worker holds it\n", stderr);
    std::abort();
}

}  // namespace

WorkerHandOver::~WorkerHandOver() {
    if (WorkerRunning()) {
        cancelEvent.Set();
        m_thread.Join();
    }
}

ImageList& WorkerHandOver::List() {
    if (!m_list) ListLent();
    return *m_list;
}

const ImageList& WorkerHandOver::List() const {
    if (!m_list) ListLent();
    return *m_list;
}

void WorkerHandOver::Start(std::function<void(ImageList list, AutoResetEvent& cancel)> body) {
    ImageList lent = std::move(List());
    m_list.reset();
    // A stop request that reached no worker must not stop this one.
    cancelEvent.Reset();
    m_thread.Start([this, body = std::move(body), list = std::move(lent)]() mutable {
        body(std::move(list), cancelEvent);
    });
}

void WorkerHandOver::TakeBack(ImageList list) {
    m_thread.Join();
    m_list = std::move(list);
}

}  // namespace tofra
