// SPDX-License-Identifier: GPL-3.0-or-later
// The playback graph over libmpv: one mpv instance per open video, drawing
// into a child container window of our own on the program's xcb connection.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/joinable_thread.h"
#include "common/unique_fd.h"
#include "platform/media/media_detector.h"
#include "platform/media/playback_graph.h"
#include "platform/x11/connection.h"

struct mpv_handle;
struct mpv_event;

namespace tofra {

// The opening of one file begun before there is a window to play it in: mpv
// set up and the file's clock guessed, each on a thread of its own, and later
// its media detector opened. A program starts it first thing (mpv must be
// created before a toolkit sets the user's locale) and hands it to its
// graph, which takes it over when it opens that file. The detector is begun
// only then: beside the toolkit's start it would take the cores that start
// needs. Owned by one thread.
class MpvPreparation {
  public:
    // nullptr when the path cannot be made absolute.
    static std::unique_ptr<MpvPreparation> Start(const std::string& path);
    // Waits for what was not taken and releases it.
    ~MpvPreparation();
    MpvPreparation(const MpvPreparation&) = delete;
    MpvPreparation& operator=(const MpvPreparation&) = delete;

    // The absolute path.
    const std::string& Path() const { return m_path; }
    // Begins opening the detector on a thread, unless that has begun.
    void OpenDetector();
    // Each waits for its part and hands it over once. The set-up mpv, still
    // without a window and a video output; nullptr when mpv failed.
    mpv_handle* TakeMpv();
    std::optional<media::VideoClockGuess> TakeGuess();
    // Begins it first where that has not begun.
    std::unique_ptr<media::MediaDetector> TakeDetector();

  private:
    MpvPreparation() = default;

    std::string m_path;
    mpv_handle* m_mpv = nullptr;
    bool m_initialized = false;
    bool m_detecting = false;
    std::optional<media::VideoClockGuess> m_guess;
    std::unique_ptr<media::MediaDetector> m_detector;
    std::unique_ptr<JoinableThread> m_setUp;
    std::unique_ptr<JoinableThread> m_guessing;
    std::unique_ptr<JoinableThread> m_detection;
};

class MpvGraph final : public PlaybackGraph {
  public:
    // connection: the program's connection, not owned, outliving the graph.
    // parent: the window the container starts in (unmapped until shown).
    // queueDrain: called from any thread when mpv has news; it must only queue
    // one call of DrainEvents on the GUI thread. Calls are coalesced: after one,
    // the next comes only once DrainEvents has started.
    // program: the name mpv's messages on stderr begin with.
    // Every other method is for the GUI thread.
    MpvGraph(x11::Connection& connection, uint32_t parent, std::function<void()> queueDrain,
             std::string program);
    ~MpvGraph() override;
    MpvGraph(const MpvGraph&) = delete;
    MpvGraph& operator=(const MpvGraph&) = delete;

    bool Open(const std::string& path, double startSeconds,
              const std::function<void()>& showVideo) override;
    // Kept for the Open of its file; any other Open drops it.
    void TakePreparation(std::unique_ptr<MpvPreparation> preparation);
    void Close() override;
    bool Run() override;
    bool Pause() override;
    bool HasVideo() const override;
    bool CanSeek() const override;
    double Duration() const override;
    double CurrentPosition() const override;
    bool SetPosition(double seconds) override;
    std::optional<VideoSize> NativeSize() const override;
    std::optional<bool> Muted() const override;
    bool SetMuted(bool muted) override;
    uint32_t VideoWindow() const override;
    bool SetOwner(uint32_t parent) override;
    bool Place(const VideoRect& rect) override;
    bool SetVisible(bool visible) override;
    std::optional<DibPicture> WindowPicture() override;
    // The video picture now shown, at its native size: never the screen, so
    // nothing lying over the window can end up in it.
    std::optional<DibPicture> VideoPicture() const;
    // True from SetPosition until mpv has shown the picture at the target.
    bool SeekInProgress() const { return m_seekPending; }
    // False once the container was destroyed from outside (with its host).
    bool VideoWindowExists() const;
    bool DrainEvents() override;

  private:
    static void OnWakeup(void* self);
    // Takes a set-up mpv (nullptr: failed) into the container's window.
    bool StartMpv(mpv_handle* mpv);
    // The time on mpv's clock to seek to for the picture shown at `seconds`
    // on the system's clock.
    std::string MpvTime(double seconds) const;
    // Waits (through `waitEvent`, nullptr once the time is up) until the seek
    // under way has shown its picture; false when the file failed instead.
    bool AwaitSeek(const std::function<const ::mpv_event*()>& waitEvent);
    bool HandleEvent(const ::mpv_event& event);
    void ReadTracks();
    std::optional<DibPicture> Screenshot(const char* mode) const;

    x11::Connection& m_connection;
    uint32_t m_container = 0;
    uint32_t m_drawing = 0;  // mpv's parent, inside the container
    VideoRect m_rect{0, 0, 1, 1};
    bool m_visible = false;
    std::function<void()> m_queueDrain;
    std::string m_program;
    std::atomic<bool> m_drainQueued{false};

    std::string m_videoOutput = "gpu,x11";
    std::unique_ptr<MpvPreparation> m_preparation;
    // The open video, read by mpv through this descriptor; closed after mpv.
    UniqueFd m_file;
    mpv_handle* m_mpv = nullptr;
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    std::optional<VideoSize> m_nativeSize;
    double m_duration = 0;
    bool m_seekable = false;
    bool m_seekPending = false;
    double m_seekTarget = 0;
    mutable double m_lastPosition = 0;
    // mpv counts in the container's own timestamps: time 0 of the system's
    // clock lies there (the first picture's time, from the media detector).
    double m_videoStart = 0;
    double m_frameDuration = 0;  // 0: unknown
};

}  // namespace tofra
