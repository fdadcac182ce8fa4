// SPDX-License-Identifier: GPL-3.0-or-later
// The playback graph: one open video with its play state, positions, sound
// and a video window that can be moved between parent windows. The player's
// state machine talks only to this interface, so tests can replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/bitmap.h"

namespace tofra {

struct VideoRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const VideoRect&, const VideoRect&) = default;
};

struct VideoSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const VideoSize&, const VideoSize&) = default;
};

// All calls on the GUI thread. Times are seconds (double) on the system's one
// clock: 0 is the video's first picture, as frame numbers count (the media
// detector's time), whatever the container's own timestamps say.
class PlaybackGraph {
  public:
    virtual ~PlaybackGraph() = default;

    // Renders the file synchronously (bounded wait) and leaves it paused at
    // the picture shown at `startSeconds` (as SetPosition) when the media can
    // be positioned, else at its start; the video window shows no other
    // picture before it. `showVideo`, when given, may be called once inside
    // Open, when NativeSize is known and no picture but that one can come:
    // the window may be laid out and shown then, while the picture is
    // decoded. Any open media is closed first. False when the file does not
    // exist, is not a regular file, cannot be played or the engine fails.
    virtual bool Open(const std::string& path, double startSeconds,
                      const std::function<void()>& showVideo) = 0;
    // Stops and releases the open media; the video window is hidden. Safe when
    // nothing is open.
    virtual void Close() = 0;

    virtual bool Run() = 0;
    virtual bool Pause() = 0;

    // False while nothing is open.
    virtual bool HasVideo() const = 0;
    // Absolute positioning forwards and backwards by time.
    virtual bool CanSeek() const = 0;
    // Seconds; 0 when unknown.
    virtual double Duration() const = 0;
    // The start of the picture shown; while a seek is under way, the
    // position asked for.
    virtual double CurrentPosition() const = 0;
    // Seeks exactly to the picture shown at `seconds` (the last one starting
    // at or before it, as the media detector decodes it): key-frame seeks
    // would not move on a long group of pictures.
    virtual bool SetPosition(double seconds) = 0;
    virtual std::optional<VideoSize> NativeSize() const = 0;

    // nullopt when there is no sound.
    virtual std::optional<bool> Muted() const = 0;
    virtual bool SetMuted(bool muted) = 0;

    // The video window: a child window that can live in any parent window.
    virtual uint32_t VideoWindow() const = 0;
    virtual bool SetOwner(uint32_t parent) = 0;
    virtual bool Place(const VideoRect& rect) = 0;
    virtual bool SetVisible(bool visible) = 0;

    // The picture the video window shows, at the window's size.
    virtual std::optional<DibPicture> WindowPicture() = 0;

    // Takes the engine's pending events; true when playback reached the end
    // since the last call.
    virtual bool DrainEvents() = 0;
};

}  // namespace tofra
