// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered timers: the search for a free identifier.
#include "viewer/core/timer_service.h"

namespace tofra {

int StartTimerFrom(TimerService& timers, int baseId, int intervalMs) {
    for (int id = baseId; id < baseId + MAX_TIMER_ID_TRIES; ++id) {
        if (timers.StartTimer(id, intervalMs)) return id;
    }
    return 0;
}

}  // namespace tofra
