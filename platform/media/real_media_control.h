// SPDX-License-Identifier: GPL-3.0-or-later
// The RealMedia control: the operations bexmo drives (opening a source,
// playing, pausing, positions in milliseconds, the clip's size, the sound) and
// the events it raises, over one child window that shows the picture (the
// image window). bexmo's state machine talks only to this interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/playback_graph.h"

namespace tofra {

// The control's events, raised on the GUI thread by DrainEvents, never from
// inside one of the control's operations. A handler may call any operation.
class RealMediaEvents {
  public:
    virtual ~RealMediaEvents() = default;
    // A new source was loaded; the clip's size is known.
    virtual void OnClipOpened() = 0;
    // Position and length in milliseconds, while a clip is open.
    virtual void OnPositionChange(int32_t positionMs, int32_t lengthMs) = 0;
    // Playing has begun after a new source or a seek, and the picture shows
    // the new position (it stays on it until the handler has returned).
    virtual void OnStateChange() = 0;
    // The clip ended, or a new source replaced it.
    virtual void OnClipClosed() = 0;
    // The source cannot be played.
    virtual void OnError() = 0;
};

// All calls on the GUI thread.
class RealMediaControl {
  public:
    virtual ~RealMediaControl() = default;

    // `events` must outlive the control or be replaced by nullptr first.
    virtual void SetEvents(RealMediaEvents* events) = 0;

    // Gives the control a new source: any open clip is closed (OnClipClosed),
    // then OnClipOpened or OnError follows. The clip starts paused.
    virtual void OpenMedia(const std::string& path) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Ends playing; the last picture stays.
    virtual void Stop() = 0;
    // 0 when no clip is open.
    virtual int32_t GetPositionMs() const = 0;
    virtual void SeekMs(int32_t positionMs) = 0;
    virtual int32_t GetClipWidth() const = 0;
    virtual int32_t GetClipHeight() const = 0;
    virtual bool IsSoundOff() const = 0;
    virtual void SetSoundOff(bool off) = 0;
    // Options of the old control that the program sets at start; this control
    // has no such settings and accepts them without effect.
    virtual void SetOption235(bool value) = 0;
    virtual void SetOption275(bool value) = 0;
    virtual void SetOption277(bool value) = 0;
    virtual void SetOption326(bool value) = 0;

    // The image window: the one child window the picture is drawn into. It
    // can be moved into any parent window (embedding, full screen).
    virtual uint32_t ImageWindow() const = 0;
    virtual bool SetParentWindow(uint32_t parent) = 0;
    virtual void Place(const VideoRect& rect) = 0;
    virtual void SetVisible(bool visible) = 0;

    // The video picture the image window shows, at the clip's native size;
    // nullopt when no clip with a picture is open.
    virtual std::optional<DibPicture> VideoPicture() = 0;
};

}  // namespace tofra
