// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered window timers over QObject timers.
#include "viewer/ui/window_timers.h"

namespace tofra {

WindowTimers::~WindowTimers() {
    for (const auto& [id, running] : m_running) m_owner->killTimer(running.qtId);
}

bool WindowTimers::StartTimer(int id, int intervalMs) {
    if (id == 0 || m_running.contains(id)) return false;
    // Fast-forward steps at tens of milliseconds: coarse timers would drift.
    const int qtId = m_owner->startTimer(intervalMs, Qt::PreciseTimer);
    if (qtId == 0) return false;
    m_running.emplace(id, Running{qtId, intervalMs});
    return true;
}

void WindowTimers::KillTimer(int id) {
    const auto it = m_running.find(id);
    if (it == m_running.end()) return;
    m_owner->killTimer(it->second.qtId);
    m_running.erase(it);
}

int WindowTimers::IdOf(int qtTimerId) const {
    for (const auto& [id, running] : m_running) {
        if (running.qtId == qtTimerId) return id;
    }
    return 0;
}

int WindowTimers::IntervalOf(int id) const {
    const auto it = m_running.find(id);
    return it == m_running.end() ? 0 : it->second.intervalMs;
}

}  // namespace tofra
