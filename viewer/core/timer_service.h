// SPDX-License-Identifier: GPL-3.0-or-later
// A window's table of timers with chosen identifiers: a start asks for an
// identifier and, when it is taken, tries the following ones.
#pragma once

namespace tofra {

// Starts and stops numbered timers; an implementation may refuse an
// identifier (it is in use, or the system has no timer left).
class TimerService {
  public:
    virtual ~TimerService() = default;
    // Starts a repeating timer of intervalMs under `id`; false when refused.
    virtual bool StartTimer(int id, int intervalMs) = 0;
    virtual void KillTimer(int id) = 0;
};

// Starts a timer with `baseId`, or the first accepted of the next
// MAX_TIMER_ID_TRIES identifiers. Returns the accepted identifier, 0 if none.
int StartTimerFrom(TimerService& timers, int baseId, int intervalMs);
inline constexpr int MAX_TIMER_ID_TRIES = 64;

}  // namespace tofra
