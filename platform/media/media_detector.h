// SPDX-License-Identifier: GPL-3.0-or-later
// The media detector: what a video file holds and the picture it shows at a
// given time, decoded with FFmpeg, without any playback or display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "common/failure_text.h"

namespace tofra::media {

enum class StreamType { VIDEO, AUDIO, SUBTITLE, OTHER };

// Keeps FFmpeg's own warnings about damaged data off stderr for the rest of
// the process; only fatal library errors are printed.
void QuietMediaLibraryLog();

class MediaPicture;

// A video's clock as its container's header and first packet tell it,
// without decoding: cheap enough to start playing on while a detector opens,
// whose VideoStart and FrameDuration then decide.
struct VideoClockGuess {
    double videoStart = 0;
    double frameDuration = 0;
};
// nullopt where a detector would not position the file by time exactly (no
// video, no timestamps, MPEG program and transport streams), the first
// video packet has no showing time or the header names no frame rate.
std::optional<VideoClockGuess> GuessVideoClock(const std::string& path);

// One open media file with a decoder for its first video stream. Not
// thread-safe: one thread uses one detector. Times are seconds from the
// first picture of the video stream: the one clock of the whole system,
// which frame numbers count in and players convert to (VideoStart).
class MediaDetector {
  public:
    // Opens `path`; nullptr when it is missing, not a regular file (a FIFO
    // would block), unreadable or not media FFmpeg can demultiplex, with the
    // reason (errno's or FFmpeg's text) in `*failure` when that is given. A
    // file without a decodable video stream opens but has HasVideo() false.
    // `decoderThreads` caps the decoder's threads (for callers that run
    // several detectors at once); 0 lets FFmpeg use every core.
    static std::unique_ptr<MediaDetector> Open(const std::string& path,
                                               FailureText* failure = nullptr,
                                               int decoderThreads = 0);
    ~MediaDetector();
    MediaDetector(const MediaDetector&) = delete;
    MediaDetector& operator=(const MediaDetector&) = delete;

    int StreamCount() const;
    StreamType TypeOfStream(int index) const;  // OTHER for an index out of range

    bool HasVideo() const;
    // The first video stream's frame size; 0 without video.
    int Width() const;
    int Height() const;
    // Length of the video stream from its first picture up to the end of its
    // last frame's display; 0 when the file does not tell it (raw elementary
    // streams). It can shrink once: when decoding meets the end of the data
    // before the length the file claims (a cut download, a damaged header),
    // that end is the length.
    double Length() const;
    // Where time 0 lies on the container's own clock (its raw timestamps, as
    // a player that times pictures by their packets sees them), in seconds:
    // later than the container's start when audio comes first. 0 without
    // video.
    double VideoStart() const;
    // How long one picture is shown by the stream's frame rate, in seconds;
    // 0 when the stream does not tell.
    double FrameDuration() const;
    // The file is in a format that positions by time; a raw elementary
    // stream (whose length is only a guess from its bit rate) is not.
    bool Seekable() const;
    // Seeking by time lands where it was asked to: false for MPEG program
    // and transport streams, whose index holds only the packets read so far.
    bool SeeksLandExactly() const;
    // Where the file's index says keyframes begin, in seconds, rising; empty
    // when it has no index or one that only comes near (MPEG program and
    // transport streams). A decoder started there needs nothing before.
    std::vector<double> KeyframeTimes() const;

    // Bytes a grabbed bitmap needs: the 40-byte header and rows of
    // 3 × Width() bytes padded to 4, Height() rows. 0 without video.
    size_t BitmapSize() const;
    // Writes into `bitmap` (at least BitmapSize() bytes) the picture shown at
    // `seconds` (the last frame whose time is at most `seconds`; the first
    // frame for a time before it, the last for a time past the end) as a
    // bitmap header followed by bottom-up blue-green-red rows. Consecutive
    // calls with rising times decode forward and seek only where that is
    // cheaper. Returns false when there is no video, the buffer is too small
    // or nothing can be decoded.
    bool GetBitmapBits(double seconds, uint8_t* bitmap, size_t size);
    // The same picture, not yet converted: a reference to the decoded frame
    // that BitmapConverter can turn into a bitmap later, on any thread, while
    // the detector goes on. nullptr when GetBitmapBits would fail.
    std::unique_ptr<MediaPicture> GrabPicture(double seconds);
    // Tells the detector which time will be asked for after the next
    // request, so that pictures shown only in between need not be decoded.
    // A different request is still answered right, after a seek.
    void ExpectNext(double seconds);

  private:
    struct State;
    explicit MediaDetector(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// A decoded picture grabbed from a detector; it outlives the detector.
class MediaPicture {
  public:
    ~MediaPicture();
    MediaPicture(const MediaPicture&) = delete;
    MediaPicture& operator=(const MediaPicture&) = delete;
    // Bytes of the bitmap it becomes (as MediaDetector::BitmapSize).
    size_t BitmapSize() const;

  private:
    friend class MediaDetector;
    friend class BitmapConverter;
    struct Data;
    explicit MediaPicture(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_data;
};

// Turns pictures into bitmaps at their video's size, keeping its conversion
// tables from one call to the next. One converter serves one thread.
class BitmapConverter {
  public:
    BitmapConverter();
    ~BitmapConverter();
    BitmapConverter(const BitmapConverter&) = delete;
    BitmapConverter& operator=(const BitmapConverter&) = delete;
    // Writes the 40-byte header and the bottom-up blue-green-red rows into
    // `bitmap` (at least picture.BitmapSize() bytes). False when the buffer is
    // too small or the conversion fails.
    bool Convert(const MediaPicture& picture, uint8_t* bitmap, size_t size);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tofra::media
