// SPDX-License-Identifier: GPL-3.0-or-later
// One box at a time, and what comes meanwhile afterwards.
#include "common/box_gate.h"

#include "common/protocol.h"

namespace tofra {

BoxGate::BoxGate(std::function<void(const Message&)> handle, std::function<void(Task)> later)
    : m_handle(std::move(handle)), m_later(std::move(later)) {}

void BoxGate::OnMessage(const Message& message) {
    if (!m_shown) {
        m_handle(message);
        return;
    }
    // A jump that is overtaken by a later one is never made.
    if (message.number == WM_HELPER_NAVIGATE) {
        std::erase_if(m_waiting,
                      [](const Waiting& waiting) { return waiting.number == WM_HELPER_NAVIGATE; });
    }
    m_waiting.push_back({message.number, [this, message] { m_handle(message); }});
}

void BoxGate::RunOrWait(Task task) {
    if (!m_shown) {
        task();
        return;
    }
    m_waiting.push_back({0, std::move(task)});
}

void BoxGate::Closed() {
    m_shown = false;
    if (!m_waiting.empty()) m_later([this] { RunWaiting(); });
}

void BoxGate::RunWaiting() {
    while (!m_waiting.empty() && !m_shown) {
        const Task task = std::move(m_waiting.front().task);
        m_waiting.erase(m_waiting.begin());
        task();
    }
}

}  // namespace tofra
