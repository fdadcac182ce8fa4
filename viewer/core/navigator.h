// SPDX-License-Identifier: GPL-3.0-or-later
// One window's stepping through the image list: single steps with
// wrap-around, the stepping timer (auto-advance, fast-forward, rewind; at
// most one per window, never wrapping) and jumps between groups of pictures.
#pragma once

#include "viewer/core/image_entry.h"
#include "viewer/core/navigation_input.h"
#include "viewer/core/timer_service.h"

namespace tofra {

// The list and the window a Navigator steps in; all calls on the GUI thread.
class NavigatorHost {
  public:
    virtual ~NavigatorHost() = default;
    virtual int ImageCount() const = 0;
    virtual int CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int displayPosition) = 0;
    // Valid for 0 <= displayPosition < ImageCount() until the next list change.
    virtual ImageEntry EntryAt(int displayPosition) const = 0;
    // Whether plain pictures group by folder (the subfolder setting).
    virtual bool SubfoldersOn() const = 0;
    // Load and show the picture at CurrentIndex() after a move.
    virtual void ShowCurrent() = 0;
    // The stepping intervals, read at each timer start so that changed
    // settings apply from the next start on.
    virtual int AutoAdvanceIntervalMs() const = 0;
    virtual int FastStepIntervalMs() const = 0;
};

int NextIndex(int index, int imageCount);
int PreviousIndex(int index, int imageCount);

// Where a group jump from `start` lands (start itself: no move). Forward: the
// first picture of the next video (or of the next folder when plain pictures
// group by folder); backward: the first frame of the previous video, or the
// last picture of the previous folder. skipNonFrames passes over plain
// pictures while leaving a video.
int GroupJumpTarget(const NavigatorHost& list, int start, bool forward, bool skipNonFrames);

class Navigator {
  public:
    Navigator(NavigatorHost& host, TimerService& timers) : m_host(host), m_timers(timers) {}
    ~Navigator() { StopTimer(); }
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // Carries out a stepping command; nothing while the list is empty.
    // CLOSE_VIEW and NONE are the window's own and do nothing here.
    void Execute(StepCommand command);
    void Next();
    void Previous();
    void Toggle(StepTimerKind kind, int timerBase);
    void Restart(StepTimerKind kind, int timerBase);
    void GroupJump(bool forward, bool skipNonFrames);
    // The window's timer message; which of its timers fired does not matter.
    void Tick();
    void StopTimer();

    bool TimerRunning() const { return m_timerId != 0; }
    int TimerId() const { return m_timerId; }
    bool TimerBackward() const { return m_timerBackward; }

  private:
    void Start(StepTimerKind kind, int timerBase);
    void MoveTo(int index);

    NavigatorHost& m_host;
    TimerService& m_timers;
    int m_timerId = 0;
    bool m_timerBackward = false;
};

}  // namespace tofra
