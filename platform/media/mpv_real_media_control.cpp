// SPDX-License-Identifier: GPL-3.0-or-later
// The RealMedia control: mpv's seeks and end of file turned into the old
// control's events.
#include "platform/media/mpv_real_media_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tofra {
namespace {

// Milliseconds of a position in seconds, truncated as the old control's were.
int32_t MsOf(double seconds) {
    return static_cast<int32_t>(std::clamp(std::floor(seconds * 1000.0), 0.0, double{INT32_MAX}));
}

}  // namespace

MpvRealMediaControl::MpvRealMediaControl(x11::Connection& connection, uint32_t parent,
                                         std::function<void()> queueDrain, std::string program)
    : m_graph(connection, parent, queueDrain, std::move(program)),
      m_queueDrain(std::move(queueDrain)) {}

MpvRealMediaControl::~MpvRealMediaControl() { Close(); }

void MpvRealMediaControl::SetEvents(RealMediaEvents* events) { m_events = events; }

void MpvRealMediaControl::Raise(Event event) {
    m_pending.push_back(event);
    m_queueDrain();
}

void MpvRealMediaControl::RaisePosition() {
    const int32_t position = GetPositionMs();
    m_lastReportedMs = position;
    Raise({EventKind::POSITION, position, LengthMs()});
}

void MpvRealMediaControl::Deliver() {
    // A handler's own operations raise further events; they come after it.
    if (m_delivering) return;
    m_delivering = true;
    while (!m_pending.empty()) {
        const Event event = m_pending.front();
        m_pending.pop_front();
        if (!m_events) continue;
        switch (event.kind) {
            case EventKind::CLIP_OPENED:
                m_events->OnClipOpened();
                break;
            case EventKind::POSITION:
                m_events->OnPositionChange(event.positionMs, event.lengthMs);
                break;
            case EventKind::STATE_CHANGE:
                m_events->OnStateChange();
                // The picture held still for the handler; now it may move.
                if (m_wantPlay && m_open && !m_graph.SeekInProgress()) m_graph.Run();
                break;
            case EventKind::CLIP_CLOSED:
                m_events->OnClipClosed();
                break;
            case EventKind::ERROR:
                m_events->OnError();
                break;
        }
    }
    m_delivering = false;
}

void MpvRealMediaControl::DropStateChanges() {
    std::erase_if(m_pending,
                  [](const Event& event) { return event.kind == EventKind::STATE_CHANGE; });
}

void MpvRealMediaControl::DrainEvents() {
    const bool seeking = m_graph.SeekInProgress();
    const bool ended = m_graph.DrainEvents();
    if (seeking && !m_graph.SeekInProgress()) SeekDone();
    if (ended && m_open && !m_ended) {
        m_ended = true;
        m_wantPlay = false;
        Raise({EventKind::CLIP_CLOSED});
    }
    Deliver();
}

void MpvRealMediaControl::SeekDone() {
    if (!m_open) return;
    RaisePosition();
    if (!m_wantPlay) return;
    if (m_stateChangeDue) {
        m_stateChangeDue = false;
        Raise({EventKind::STATE_CHANGE});
    } else {
        m_graph.Run();
    }
}

void MpvRealMediaControl::Tick() {
    if (!m_open || m_graph.SeekInProgress()) return;
    if (GetPositionMs() != m_lastReportedMs) RaisePosition();
    Deliver();
}

void MpvRealMediaControl::Close() {
    m_graph.Close();
    m_open = false;
    m_wantPlay = false;
    m_stateChangeDue = false;
    m_pending.clear();
}

bool MpvRealMediaControl::ImageWindowExists() const { return m_graph.VideoWindowExists(); }

void MpvRealMediaControl::OpenMedia(const std::string& path) {
    if (m_open) Raise({EventKind::CLIP_CLOSED});
    DropStateChanges();
    m_open = false;
    m_wantPlay = false;
    m_stateChangeDue = false;
    m_ended = false;
    m_lastReportedMs = -1;
    const bool opened = m_graph.Open(path, 0, {});
    // Opening hides the window; whether it shows is the program's choice.
    m_graph.SetVisible(m_visible);
    if (!opened) {
        Raise({EventKind::ERROR});
        return;
    }
    m_open = true;
    m_stateChangeDue = true;
    Raise({EventKind::CLIP_OPENED});
}

void MpvRealMediaControl::Play() {
    if (!m_open) return;
    m_wantPlay = true;
    m_ended = false;
    // A seek under way plays on once its picture shows.
    if (m_graph.SeekInProgress()) return;
    if (m_stateChangeDue) {
        m_stateChangeDue = false;
        Raise({EventKind::STATE_CHANGE});
        return;
    }
    m_graph.Run();
}

void MpvRealMediaControl::Pause() {
    m_wantPlay = false;
    if (m_open) m_graph.Pause();
}

void MpvRealMediaControl::Stop() {
    Pause();
    m_stateChangeDue = false;
}

int32_t MpvRealMediaControl::GetPositionMs() const {
    return m_open ? MsOf(m_graph.CurrentPosition()) : 0;
}

int32_t MpvRealMediaControl::LengthMs() const { return m_open ? MsOf(m_graph.Duration()) : 0; }

void MpvRealMediaControl::SeekMs(int32_t positionMs) {
    if (!m_open) return;
    // The graph shows the picture shown at the target, as the frames count it.
    const double target = std::clamp(positionMs, 0, LengthMs()) / 1000.0;
    m_graph.Pause();
    m_ended = false;
    // A state change not yet delivered belongs to the old position.
    DropStateChanges();
    m_stateChangeDue = true;
    m_graph.SetPosition(target);
}

int32_t MpvRealMediaControl::GetClipWidth() const {
    const std::optional<VideoSize> size = m_graph.NativeSize();
    return m_open && size ? size->width : 0;
}

int32_t MpvRealMediaControl::GetClipHeight() const {
    const std::optional<VideoSize> size = m_graph.NativeSize();
    return m_open && size ? size->height : 0;
}

bool MpvRealMediaControl::IsSoundOff() const { return m_graph.Muted().value_or(false); }

void MpvRealMediaControl::SetSoundOff(bool off) { m_graph.SetMuted(off); }

// The old control's own settings: nothing here to set.
void MpvRealMediaControl::SetOption235(bool) {}
void MpvRealMediaControl::SetOption275(bool) {}
void MpvRealMediaControl::SetOption277(bool) {}
void MpvRealMediaControl::SetOption326(bool) {}

uint32_t MpvRealMediaControl::ImageWindow() const { return m_graph.VideoWindow(); }

bool MpvRealMediaControl::SetParentWindow(uint32_t parent) { return m_graph.SetOwner(parent); }

void MpvRealMediaControl::Place(const VideoRect& rect) { m_graph.Place(rect); }

void MpvRealMediaControl::SetVisible(bool visible) {
    m_visible = visible;
    m_graph.SetVisible(visible);
}

std::optional<DibPicture> MpvRealMediaControl::VideoPicture() {
    return m_open ? m_graph.VideoPicture() : std::nullopt;
}

}  // namespace tofra
