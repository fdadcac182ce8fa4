// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping, the stepping timer and group jumps over the display order.
#include "viewer/core/navigator.h"

namespace tofra {

namespace {

// Whether `path` starts with the first `length` bytes of `owner`.
bool SharesPrefix(std::string_view path, std::string_view owner, uint32_t length) {
    return path.size() >= length && owner.size() >= length &&
           path.substr(0, length) == owner.substr(0, length);
}

bool InVideo(const ImageEntry& entry, const ImageEntry& video) {
    return entry.videoPrefixLength == video.videoPrefixLength &&
           SharesPrefix(entry.path, video.path, video.videoPrefixLength);
}

bool InFolder(const ImageEntry& entry, const ImageEntry& folder) {
    return entry.folderPrefixLength == folder.folderPrefixLength &&
           SharesPrefix(entry.path, folder.path, folder.folderPrefixLength);
}

int Step(int index, int count, bool forward) {
    return forward ? NextIndex(index, count) : PreviousIndex(index, count);
}

int FrameGroupJump(const NavigatorHost& list, int start, bool forward, bool skipNonFrames) {
    const int count = list.ImageCount();
    const ImageEntry current = list.EntryAt(start);
    // Leave the current video, in either direction.
    int index = start;
    for (;;) {
        index = Step(index, count, forward);
        if (index == start) return start;
        const ImageEntry entry = list.EntryAt(index);
        if (skipNonFrames && entry.videoPrefixLength == 0) continue;
        if (!InVideo(entry, current)) break;
    }
    if (forward) return index;
    // Backward we stand on the last member of the previous group: walk to its
    // first member (a run of plain pictures counts as one group).
    const ImageEntry group = list.EntryAt(index);
    for (;;) {
        const int before = PreviousIndex(index, count);
        if (before == start || !InVideo(list.EntryAt(before), group)) return index;
        index = before;
    }
}

int FolderGroupJump(const NavigatorHost& list, int start, bool forward) {
    const int count = list.ImageCount();
    const ImageEntry current = list.EntryAt(start);
    int index = start;
    for (;;) {
        index = Step(index, count, forward);
        if (index == start) return 0;
        if (!InFolder(list.EntryAt(index), current)) return index;
    }
}

}  // namespace

int NextIndex(int index, int imageCount) { return index + 1 >= imageCount ? 0 : index + 1; }

int PreviousIndex(int index, int imageCount) { return index <= 0 ? imageCount - 1 : index - 1; }

int GroupJumpTarget(const NavigatorHost& list, int start, bool forward, bool skipNonFrames) {
    if (list.EntryAt(start).videoPrefixLength != 0) {
        return FrameGroupJump(list, start, forward, skipNonFrames);
    }
    if (!list.SubfoldersOn()) return start;
    return FolderGroupJump(list, start, forward);
}

void Navigator::Execute(StepCommand command) {
    if (m_host.ImageCount() <= 0) return;
    switch (command.op) {
        case StepOp::NEXT:
            Next();
            break;
        case StepOp::PREVIOUS:
            Previous();
            break;
        case StepOp::TOGGLE_TIMER:
            Toggle(command.timer, command.timerBase);
            break;
        case StepOp::RESTART_TIMER:
            Restart(command.timer, command.timerBase);
            break;
        case StepOp::NEXT_GROUP:
            GroupJump(true, false);
            break;
        case StepOp::PREVIOUS_GROUP:
            GroupJump(false, false);
            break;
        case StepOp::NONE:
        case StepOp::CLOSE_VIEW:
            break;
    }
}

void Navigator::Next() {
    StopTimer();
    const int count = m_host.ImageCount();
    if (count <= 0) return;
    MoveTo(NextIndex(m_host.CurrentIndex(), count));
}

void Navigator::Previous() {
    StopTimer();
    const int count = m_host.ImageCount();
    if (count <= 0) return;
    MoveTo(PreviousIndex(m_host.CurrentIndex(), count));
}

void Navigator::Toggle(StepTimerKind kind, int timerBase) {
    if (TimerRunning()) {
        StopTimer();
        return;
    }
    Start(kind, timerBase);
}

void Navigator::Restart(StepTimerKind kind, int timerBase) {
    StopTimer();
    Start(kind, timerBase);
}

void Navigator::GroupJump(bool forward, bool skipNonFrames) {
    StopTimer();
    const int count = m_host.ImageCount();
    const int start = m_host.CurrentIndex();
    if (count <= 0 || start < 0 || start >= count) return;
    const int target = GroupJumpTarget(m_host, start, forward, skipNonFrames);
    if (target != start) MoveTo(target);
}

void Navigator::Tick() {
    const int count = m_host.ImageCount();
    const int current = m_host.CurrentIndex();
    if (!m_timerBackward && current < count - 1) {
        MoveTo(current + 1);
    } else if (m_timerBackward && current > 0 && current < count) {
        MoveTo(current - 1);
    } else {
        StopTimer();
    }
}

void Navigator::StopTimer() {
    if (m_timerId == 0) return;
    m_timers.KillTimer(m_timerId);
    m_timerId = 0;
}

void Navigator::Start(StepTimerKind kind, int timerBase) {
    const int interval = kind == StepTimerKind::AUTO_ADVANCE ? m_host.AutoAdvanceIntervalMs()
                                                             : m_host.FastStepIntervalMs();
    m_timerId = StartTimerFrom(m_timers, timerBase, interval);
    m_timerBackward = kind == StepTimerKind::FAST_REWIND;
}

void Navigator::MoveTo(int index) {
    m_host.SetCurrentIndex(index);
    m_host.ShowCurrent();
}

}  // namespace tofra
