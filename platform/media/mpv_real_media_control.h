// SPDX-License-Identifier: GPL-3.0-or-later
// The RealMedia control over the player's libmpv graph: the same container
// window, event drain and exact seeks, with the control's operations and
// events on top.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/media/mpv_graph.h"
#include "platform/media/real_media_control.h"
#include "platform/x11/connection.h"

namespace tofra {

class MpvRealMediaControl final : public RealMediaControl {
  public:
    // connection: the program's, outliving the control. parent: the window the
    // image window starts in. queueDrain: called from any thread; it must only
    // queue one call of DrainEvents on the GUI thread. program: the name mpv's
    // messages on stderr begin with.
    MpvRealMediaControl(x11::Connection& connection, uint32_t parent,
                        std::function<void()> queueDrain, std::string program);
    ~MpvRealMediaControl() override;
    MpvRealMediaControl(const MpvRealMediaControl&) = delete;
    MpvRealMediaControl& operator=(const MpvRealMediaControl&) = delete;

    // Takes mpv's news and raises the events that are due.
    void DrainEvents();
    // Called every 200 ms by the owner: position reports while a clip plays.
    void Tick();
    // Releases the clip, raising nothing; for the end of the program, before
    // the windows go.
    void Close();
    // False once the image window was destroyed from outside (with its host).
    bool ImageWindowExists() const;

    void SetEvents(RealMediaEvents* events) override;
    void OpenMedia(const std::string& path) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetPositionMs() const override;
    void SeekMs(int32_t positionMs) override;
    int32_t GetClipWidth() const override;
    int32_t GetClipHeight() const override;
    bool IsSoundOff() const override;
    void SetSoundOff(bool off) override;
    void SetOption235(bool value) override;
    void SetOption275(bool value) override;
    void SetOption277(bool value) override;
    void SetOption326(bool value) override;
    uint32_t ImageWindow() const override;
    bool SetParentWindow(uint32_t parent) override;
    void Place(const VideoRect& rect) override;
    void SetVisible(bool visible) override;
    std::optional<DibPicture> VideoPicture() override;

  private:
    enum class EventKind { CLIP_OPENED, POSITION, STATE_CHANGE, CLIP_CLOSED, ERROR };
    struct Event {
        EventKind kind;
        int32_t positionMs = 0;
        int32_t lengthMs = 0;
    };

    void Raise(Event event);
    void RaisePosition();
    void Deliver();
    void SeekDone();
    void DropStateChanges();
    int32_t LengthMs() const;

    MpvGraph m_graph;
    std::function<void()> m_queueDrain;
    RealMediaEvents* m_events = nullptr;
    std::deque<Event> m_pending;
    bool m_delivering = false;
    bool m_open = false;
    bool m_visible = false;
    // What the program asked for; mpv itself stays paused during a seek and
    // while the state change is handled, so the picture holds still.
    bool m_wantPlay = false;
    bool m_stateChangeDue = false;
    bool m_ended = false;
    int32_t m_lastReportedMs = -1;
};

}  // namespace tofra
