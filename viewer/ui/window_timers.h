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

  private:
    QObject* m_owner;
    std::map<int, int> m_qtIds;  // our identifier -> Qt's
};

}  // namespace tofra
