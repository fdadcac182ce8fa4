// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting one video into frame files at a fixed interval: the routine that
// both faces of `sampling` (the hidden window and the command line) run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/failure_text.h"
#include "common/frame_names.h"

namespace tofra::sampling {

struct SamplingRange {
    double start = 0;     // seconds, first instant
    double interval = 0;  // seconds between instants
    double end = 0;       // seconds, last instant allowed (inclusive)
};

enum class SampleOutcome {
    FINISHED,     // the range was walked to its end
    CANCELLED,    // the cancel test said stop before an instant
    NOT_SAMPLED,  // the file could not be opened or has no video
    STOPPED,      // a grab or a frame write failed; the frames written stay
};

struct SampleReport {
    SampleOutcome outcome = SampleOutcome::NOT_SAMPLED;
    int framesWritten = 0;
    int segments = 1;  // decoders the video was shared among
    // NOT_SAMPLED, STOPPED: which file failed and why, as the system or
    // FFmpeg words it. Held without copying paths: a failure may come when
    // memory has run out.
    enum class Failed { VIDEO, FRAME_FOLDER, FRAME };
    Failed failed = Failed::VIDEO;
    std::string failedFrame;  // FRAME: the frame file's path
    FailureText failure;
};

struct SampleHooks {
    // Asked before every instant (when split, each time a segment reaches
    // one); true stops the video at once: no further frame is begun. May be
    // empty.
    std::function<bool()> cancelled;
    // Told the frame number of every instant visited, before its frame is
    // produced, also when its file exists already, with the number of frames
    // written so far. May be empty.
    std::function<void(Hundredths frame, int framesWritten)> progress;
};

// How much of the machine one video may use. A long video sampled densely
// is cut into segments, each decoded on its own thread; every instant
// belongs to one segment, and the files are those of one decoder.
struct SampleSplit {
    int cores = 1;     // processor cores the video may keep busy
    int segments = 0;  // 0: as many as pay (SegmentsWorthRunning); N: N
};

// The cores this process may run on.
int UsableCores();

// The segments worth cutting `seconds` of video holding `instants` instants
// into on `cores` cores: each must be long enough to outweigh opening its
// own decoder and its first seek.
int SegmentsWorthRunning(double seconds, double instants, int cores);

// Where segments 2 to `segments` begin for instants from `first` to `last`:
// spread evenly, each moved to just after the nearest of `keyframes`
// (rising, may be empty) so that no decoder needs the pictures of the one
// before; fewer when two would meet.
std::vector<double> SegmentStarts(double first, double last, int segments,
                                  const std::vector<double>& keyframes);

// Writes FrameFileNameOf(videoPath, N) for every instant t of the range
// (start, start + interval, ... while t is at most the end and the video's
// length; N = HundredthsOf(t)), creating the frame folder when missing and
// leaving existing frame files as they are. Of instants that share a number
// only the first is visited (its picture names the frame; no progress for the
// others), and the walk goes on from number to number, so it ends for any
// interval. Where the video's data end before the length it claims, the
// walk ends there, normally. A video that cannot be
// positioned yields at most the frame at 0. An interval that is not positive
// yields only the first instant. Frames are compressed on worker threads
// while the next instant is decoded: after a failed write, the instants
// already under way may still be reported and written before the video
// stops. Returns when every frame is on disk. Several calls may run at once
// on different threads. The hooks are called on the calling thread only;
// when the video is split, progress still comes in the order of the
// instants, each once its segment has reached it, and a frame may be on
// disk before its progress is told.
SampleReport SampleVideo(const std::string& videoPath, const SamplingRange& range,
                         const SampleHooks& hooks, const SampleSplit& split = {});

}  // namespace tofra::sampling
