// SPDX-License-Identifier: GPL-3.0-or-later
// Threads over pthread_create, which reports failure as a result.
#include "common/joinable_thread.h"

#include <new>

namespace tofra {

std::unique_ptr<JoinableThread> JoinableThread::Start(std::function<void()> body) {
    std::unique_ptr<JoinableThread> thread(new (std::nothrow) JoinableThread);
    auto* handed = new (std::nothrow) std::function<void()>(std::move(body));
    if (!thread || handed == nullptr) {
        delete handed;
        return nullptr;
    }
    if (pthread_create(&thread->m_thread, nullptr, &JoinableThread::Run, handed) != 0) {
        delete handed;
        return nullptr;
    }
    return thread;
}

JoinableThread::~JoinableThread() { pthread_join(m_thread, nullptr); }

void* JoinableThread::Run(void* body) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return nullptr;
}

}  // namespace tofra
