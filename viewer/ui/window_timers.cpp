// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered window timers over QObject timers.
#include "viewer/ui/window_timers.h"

namespace tofra {

WindowTimers::~WindowTimers() {
    for (const auto& [id, qtId] : m_qtIds) m_owner->killTimer(qtId);
}

bool WindowTimers::StartTimer(int id, int intervalMs) {
    if (id == 0 || m_qtIds.contains(id)) return false;
    // Fast-forward steps at tens of milliseconds: coarse timers would drift.
    const int qtId = m_owner->startTimer(intervalMs, Qt::PreciseTimer);
    if (qtId == 0) return false;
    m_qtIds.emplace(id, qtId);
    return true;
}

void WindowTimers::KillTimer(int id) {
    const auto it = m_qtIds.find(id);
    if (it == m_qtIds.end()) return;
    m_owner->killTimer(it->second);
    m_qtIds.erase(it);
}

int WindowTimers::IdOf(int qtTimerId) const {
    for (const auto& [id, qtId] : m_qtIds) {
        if (qtId == qtTimerId) return id;
    }
    return 0;
}

}  // namespace tofra
