// SPDX-License-Identifier: GPL-3.0-or-later
// The per-video sampling routine over the media detector and the JPEG frame
// writer, on one decoder or on several segments at once.
#include "sampling/video_sampler.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "common/atomic_file.h"
#include "common/joinable_thread.h"
#include "platform/media/media_detector.h"
#include "sampling/frame_writer_pool.h"

namespace tofra::sampling {

namespace {

// Instants computed as start + k × interval may miss a limit they equal by
// a rounding error; this much slack keeps both limits inclusive.
constexpr double LIMIT_SLACK = 1e-9;
// Opening a segment's decoder and its first seek cost about a keyframe
// distance of decoding; a segment this long makes that small.
constexpr double MIN_SEGMENT_SECONDS = 20;
// Fewer instants than this each give the segments too little to share.
constexpr double MIN_SEGMENT_INSTANTS = 8;
// This many frames written take longer than a segment's start (opening,
// and decoding from the keyframe before it) even when the segment is short.
constexpr double WORTH_A_SEGMENT_INSTANTS = 200;
constexpr int MAX_SEGMENTS = 64;
// An index may give the time a keyframe is decoded, a few frames before it
// is shown: a segment begins a little after it, so that its first instant
// never needs the keyframe before.
constexpr double AFTER_KEYFRAME_SECONDS = 0.5;
constexpr double BEFORE_ALL = -std::numeric_limits<double>::infinity();
constexpr double AFTER_ALL = std::numeric_limits<double>::infinity();

bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The index of the instant after instant k (numbered `number`) whose number
// is higher: instants that share a number with an earlier one are passed
// over (the first of them names the frame), and the walk moves on by number,
// so no interval, however small, makes it stand still. nullopt when no
// later instant has a higher number that can be reached.
std::optional<double> NextInstant(double first, double interval, double k, Hundredths number) {
    double next = k + 1;
    if (HundredthsOf(first + next * interval) > number) {
        return next;
    }
    // The first instant at or after the time where the next number begins.
    const double nextNumberStarts = (static_cast<double>(number) + 0.9) / 100.0;
    next = std::max(next, std::ceil((nextNumberStarts - first) / interval));
    double step = std::max(1.0, next * std::numeric_limits<double>::epsilon());
    for (int tries = 0; tries < 64 && std::isfinite(next); ++tries) {
        if (HundredthsOf(first + next * interval) > number) {
            return next;
        }
        // Rounding left it short of the next number: a little further.
        next += step;
        step *= 2;
    }
    return std::nullopt;
}

// The instants of a range in order, one per number, from the first at or
// after time 0. Every segment and the progress relay walk the same way, so
// each sees the same instants with the same numbers.
class InstantWalk {
  public:
    InstantWalk(double first, double interval)
        : m_first(first),
          m_interval(interval),
          m_stepping(interval > 0 && std::isfinite(interval)) {}

    // False when no instant lies at or after 0.
    bool Begin() {
        m_k = 0;
        if (m_first < 0) {
            if (!m_stepping) {
                return false;
            }
            m_k = std::ceil(-m_first / m_interval - LIMIT_SLACK);
            if (!std::isfinite(m_k)) {
                return false;  // 0 lies beyond any instant that can be counted
            }
        }
        Settle();
        return true;
    }
    double Time() const { return m_first + m_k * m_interval; }
    Hundredths Number() const { return m_number; }
    // nullopt at the last instant.
    std::optional<double> NextTime() const {
        return m_next ? std::optional<double>(m_first + *m_next * m_interval) : std::nullopt;
    }
    bool Advance() {
        if (!m_next) {
            return false;
        }
        m_k = *m_next;
        Settle();
        return true;
    }
    // Moves to the first instant at or after `time`; false when none is.
    bool AdvanceTo(double time) {
        while (Time() < time) {
            if (!Advance()) return false;
        }
        return true;
    }

  private:
    void Settle() {
        m_number = HundredthsOf(Time());
        m_next = m_stepping ? NextInstant(m_first, m_interval, m_k, m_number) : std::nullopt;
    }

    double m_first;
    double m_interval;
    bool m_stepping;
    double m_k = 0;
    Hundredths m_number = 0;
    std::optional<double> m_next;
};

// What every segment of one video shares.
struct SegmentJob {
    const std::string& videoPath;
    double upper;  // the range's last instant
    FrameWriterPool& writer;
};

// Samples the instants from `from` (inclusive) to `until` (exclusive) on
// one decoder. `visit` is told each instant before its frame is produced
// and says whether to go on.
SampleOutcome SampleSegment(const SegmentJob& job, media::MediaDetector& detector, InstantWalk walk,
                            double from, double until, const std::function<bool(Hundredths)>& visit,
                            FailureText& failure) {
    if (!walk.AdvanceTo(from)) {
        return SampleOutcome::FINISHED;
    }
    for (;;) {
        const double t = walk.Time();
        // The length can shrink while the video is decoded: where its data
        // end before the length it claims, no frame is made past the end.
        if (t >= until || t > job.upper + LIMIT_SLACK || t > detector.Length() + LIMIT_SLACK) {
            break;
        }
        if (job.writer.Failed()) {
            break;
        }
        const Hundredths frame = walk.Number();
        if (!visit(frame)) {
            return SampleOutcome::CANCELLED;
        }
        std::string name = FrameFileNameOf(job.videoPath, frame);
        if (!FileExists(name)) {
            // Past the segment's end nothing is asked of this decoder.
            if (const auto next = walk.NextTime(); next && *next < until) {
                detector.ExpectNext(*next);
            }
            auto picture = detector.GrabPicture(t);
            if (t > detector.Length() + LIMIT_SLACK) {
                break;  // the picture there is only the last one before the data ended
            }
            if (!picture) {
                char text[64];
                std::snprintf(text, sizeof text, "no picture can be decoded at %d.%02d s",
                              static_cast<int>(frame / 100), static_cast<int>(frame % 100));
                failure.Set(text);
                return SampleOutcome::STOPPED;
            }
            job.writer.Submit(std::move(picture), std::move(name));
        }
        if (!walk.Advance()) {
            break;
        }
    }
    return SampleOutcome::FINISHED;
}

// A video cut into segments sampled at once, each on a helper thread with a
// decoder of its own, while the calling thread relays the progress in the
// order of the instants and asks whether to stop.
class SplitRun {
  public:
    SplitRun(const SegmentJob& job, const InstantWalk& walk, const std::vector<double>& starts,
             int decoderThreads)
        : m_job(job), m_walk(walk), m_count(starts.size() + 1), m_decoderThreads(decoderThreads) {
        for (size_t s = 0; s < m_count; ++s) {
            m_segments[s].from = BEFORE_ALL;
            m_segments[s].until = AFTER_ALL;
            if (s > 0) m_segments[s].from = starts[s - 1];
            if (s + 1 < m_count) m_segments[s].until = starts[s];
        }
    }

    // False when no helper thread could be started: nothing has been done.
    bool Start() {
        for (size_t i = 0; i < m_count; ++i) {
            std::unique_ptr<JoinableThread> helper = JoinableThread::Start([this] { Work(); });
            if (!helper) break;
            m_helpers[i] = std::move(helper);
            ++m_started;
        }
        return m_started > 0;
    }

    // Relays progress until every instant visited is told, then waits for
    // the helpers. Fills in the outcome and, for a failed segment, why.
    void Finish(const SampleHooks& hooks, SampleReport& report) {
        Relay(hooks);
        for (size_t i = 0; i < m_started; ++i) {
            m_helpers[i].reset();
        }
        report.outcome = m_cancelled ? SampleOutcome::CANCELLED : SampleOutcome::FINISHED;
        // The first failure in the video's order is the one a single decoder
        // would have met.
        for (size_t s = 0; s < m_count; ++s) {
            if (m_segments[s].outcome == SampleOutcome::STOPPED) {
                report.outcome = SampleOutcome::STOPPED;
                report.failure = m_segments[s].failure;
                break;
            }
        }
    }

  private:
    struct Segment {
        double from = 0;
        double until = 0;
        size_t visited = 0;  // instants reached so far
        bool done = false;
        double length = AFTER_ALL;  // where its decoder found the data to end
        SampleOutcome outcome = SampleOutcome::FINISHED;
        FailureText failure;
    };

    void Work() {
        for (size_t s = m_next++; s < m_count; s = m_next++) {
            Segment& segment = m_segments[s];
            FailureText failure;
            SampleOutcome outcome = SampleOutcome::STOPPED;
            double length = AFTER_ALL;
            if (!m_stop) {
                auto detector =
                    media::MediaDetector::Open(m_job.videoPath, &failure, m_decoderThreads);
                if (detector != nullptr && !detector->HasVideo()) {
                    failure.Set("no video stream that can be decoded");
                } else if (detector != nullptr) {
                    const auto visit = [this, &segment](Hundredths) {
                        if (m_stop) return false;
                        {
                            std::lock_guard lock(m_mutex);
                            ++segment.visited;
                        }
                        m_changed.notify_all();
                        return true;
                    };
                    outcome = SampleSegment(m_job, *detector, m_walk, segment.from, segment.until,
                                            visit, failure);
                    length = detector->Length();
                }
            } else {
                outcome = SampleOutcome::CANCELLED;
            }
            {
                std::lock_guard lock(m_mutex);
                segment.done = true;
                segment.outcome = outcome;
                segment.failure = failure;
                segment.length = length;
                if (outcome == SampleOutcome::STOPPED) m_stop = true;
            }
            m_changed.notify_all();
        }
    }

    // Tells the instants in order as their segments reach them: those of a
    // segment wait until the segments before have ended.
    void Relay(const SampleHooks& hooks) {
        InstantWalk walk = m_walk;
        size_t s = 0;
        size_t told = 0;  // of segment s
        bool more = true;
        std::unique_lock lock(m_mutex);
        while (more && s < m_count) {
            const Segment& segment = m_segments[s];
            if (segment.done && segment.length < segment.until && told == segment.visited) {
                // The data end within it: one decoder would have gone no further.
                break;
            }
            if (walk.Time() >= segment.until) {
                ++s;
                told = 0;
                continue;
            }
            if (told < segment.visited) {
                ++told;
                lock.unlock();
                // Once stopped, what the segments still finish is not told.
                AskWhetherToStop(hooks);
                if (!m_cancelled && hooks.progress) {
                    hooks.progress(walk.Number(), m_job.writer.Written());
                }
                more = walk.Advance();
                lock.lock();
                continue;
            }
            if (segment.done) {
                // It ended early: the rest of its instants were never reached.
                ++s;
                told = 0;
                more = s < m_count && walk.AdvanceTo(m_segments[s].from);
                continue;
            }
            lock.unlock();
            AskWhetherToStop(hooks);
            lock.lock();
            m_changed.wait(lock, [&] { return told < segment.visited || segment.done; });
        }
    }

    void AskWhetherToStop(const SampleHooks& hooks) {
        if (!m_stop && hooks.cancelled && hooks.cancelled()) {
            m_cancelled = true;
            m_stop = true;
        }
    }

    const SegmentJob& m_job;
    const InstantWalk m_walk;
    const size_t m_count;
    const int m_decoderThreads;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    bool m_cancelled = false;  // the calling thread's
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Segment, MAX_SEGMENTS> m_segments;
    size_t m_started = 0;
    // Declared last: joined first, while the state they use still exists.
    std::array<std::unique_ptr<JoinableThread>, MAX_SEGMENTS> m_helpers;
};

}  // namespace

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return std::max(1, CPU_COUNT(&set));
}

int SegmentsWorthRunning(double seconds, double instants, int cores) {
    const double bySeconds = std::floor(seconds / MIN_SEGMENT_SECONDS);
    if (bySeconds < 2) {
        return 1;
    }
    // Where most frames are kept, writing them outweighs a segment's start
    // long before its length does.
    const double byWork = std::max(bySeconds, std::floor(instants / WORTH_A_SEGMENT_INSTANTS));
    const double worth =
        std::min({static_cast<double>(cores), byWork, std::floor(instants / MIN_SEGMENT_INSTANTS),
                  static_cast<double>(MAX_SEGMENTS)});
    return worth >= 2 ? static_cast<int>(worth) : 1;
}

std::vector<double> SegmentStarts(double first, double last, int segments,
                                  const std::vector<double>& keyframes) {
    std::vector<double> starts;
    const int count = std::min(segments, MAX_SEGMENTS);
    // A keyframe farther off than this is not where the cut belongs: the
    // index may hold only what has been read so far (Matroska's cues come
    // with the first seek).
    const double reach = (last - first) / count / 2;
    for (int j = 1; j < count; ++j) {
        double start = first + (last - first) * j / count;
        auto nearest = std::lower_bound(keyframes.begin(), keyframes.end(), start);
        if (nearest == keyframes.end() ||
            (nearest != keyframes.begin() && start - *(nearest - 1) <= *nearest - start)) {
            nearest = nearest == keyframes.begin() ? keyframes.end() : nearest - 1;
        }
        if (nearest != keyframes.end() && std::abs(*nearest - start) <= reach) {
            const double gap = nearest + 1 != keyframes.end() ? *(nearest + 1) - *nearest
                                                              : 2 * AFTER_KEYFRAME_SECONDS;
            start = *nearest + std::min(AFTER_KEYFRAME_SECONDS, gap / 2);
        }
        if (start > first && start <= last && (starts.empty() || start > starts.back())) {
            starts.push_back(start);
        }
    }
    return starts;
}

SampleReport SampleVideo(const std::string& videoPath, const SamplingRange& range,
                         const SampleHooks& hooks, const SampleSplit& split) {
    SampleReport report;
    auto detector = media::MediaDetector::Open(videoPath, &report.failure);
    if (detector == nullptr) {
        return report;
    }
    if (!detector->HasVideo()) {
        report.failure.Set("no video stream that can be decoded");
        return report;
    }
    const std::string folder = FrameFolderOf(videoPath);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        report.failed = SampleReport::Failed::FRAME_FOLDER;
        report.failure.SetSystemError(errno);
        return report;
    }
    // Writes that a killed run left half done.
    RemoveStaleTemporaries(folder);
    const double length = detector->Length();

    const bool seekable = detector->Seekable();
    const double first = seekable ? range.start : 0;
    const double upper = seekable ? range.end : 0;
    const bool stepping = range.interval > 0 && std::isfinite(range.interval);
    report.outcome = SampleOutcome::FINISHED;
    if (!(first <= length + LIMIT_SLACK)) {
        return report;
    }
    // Times before the video's start have no frame (and no name).
    InstantWalk walk(first, stepping ? range.interval : 0);
    if (!walk.Begin()) {
        return report;
    }

    std::vector<double> starts;
    const double last = std::min(upper, length);
    if (stepping && last > walk.Time()) {
        const int segments =
            split.segments > 0
                ? split.segments
                : SegmentsWorthRunning(last - walk.Time(),
                                       (last - walk.Time()) / range.interval + 1, split.cores);
        if (segments > 1) {
            starts = SegmentStarts(walk.Time(), last, segments, detector->KeyframeTimes());
        }
    }
    const int segments = static_cast<int>(starts.size()) + 1;
    const int cores = std::max(split.cores, 1);
    // One writer thread per core when split: where every frame is kept, the
    // compression outweighs the decoding.
    FrameWriterPool writer(detector->BitmapSize(), detector->Width(), detector->Height(),
                           segments > 1 ? std::max(cores, FrameWriterPool::WORKERS_PER_DECODER)
                                        : FrameWriterPool::WORKERS_PER_DECODER);
    const SegmentJob job{videoPath, upper, writer};
    bool done = false;
    if (segments > 1) {
        if (hooks.cancelled && hooks.cancelled()) {
            report.outcome = SampleOutcome::CANCELLED;
            return report;
        }
        // Segments × decoder threads stay within the cores.
        SplitRun run(job, walk, starts, std::max(1, cores / segments));
        if (run.Start()) {
            detector.reset();  // each segment has its own
            run.Finish(hooks, report);
            report.segments = segments;
            done = true;
        }
    }
    if (!done) {
        const auto visit = [&hooks, &writer](Hundredths frame) {
            if (hooks.cancelled && hooks.cancelled()) {
                return false;
            }
            if (hooks.progress) {
                hooks.progress(frame, writer.Written());
            }
            return true;
        };
        report.outcome =
            SampleSegment(job, *detector, walk, BEFORE_ALL, AFTER_ALL, visit, report.failure);
    }
    report.framesWritten = writer.Drain();
    if (writer.Failed()) {
        report.outcome = SampleOutcome::STOPPED;
        FrameWriterPool::WriteFailure failure = writer.TakeFailure();
        report.failed = SampleReport::Failed::FRAME;
        report.failedFrame = std::move(failure.path);
        report.failure = failure.reason;
    }
    return report;
}

}  // namespace tofra::sampling
