// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered timers of a Qt object, the Qt form of TimerService.
#pragma once

#include <map>

#include <QObject>

#include "viewer/core/timer_service.h"

namespace tofra {

// The Qt form: timers of one QObject, whose timerEvent the owner handles.
// The owner maps a QTimerEvent back with IdOf().
class WindowTimers : public TimerService {
  public:
    explicit WindowTimers(QObject* owner) : m_owner(owner) {}
    ~WindowTimers() override;
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    bool StartTimer(int id, int intervalMs) override;
    void KillTimer(int id) override;
    // Our identifier of a Qt timer event's timer, 0 when it is none of ours.
    int IdOf(int qtTimerId) const;
    // The interval timer `id` was started with; 0 when it is not running.
    int IntervalOf(int id) const;

  private:
    struct Running {
        int qtId;
        int intervalMs;
    };
    QObject* m_owner;
    std::map<int, Running> m_running;  // by our identifier
};

}  // namespace tofra
