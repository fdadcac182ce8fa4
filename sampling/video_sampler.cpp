// SPDX-License-Identifier: GPL-3.0-or-later
// The per-video sampling routine over the media detector and the JPEG frame
// writer.
#include "sampling/video_sampler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "common/atomic_file.h"
#include "platform/media/media_detector.h"
#include "sampling/frame_writer_pool.h"

namespace tofra::sampling {

namespace {

// Instants computed as start + k × interval may miss a limit they equal by
// a rounding error; this much slack keeps both limits inclusive.
constexpr double LIMIT_SLACK = 1e-9;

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

}  // namespace

SampleReport SampleVideo(const std::string& videoPath, const SamplingRange& range,
                         const SampleHooks& hooks) {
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
    FrameWriterPool writer(detector->BitmapSize(), detector->Width(), detector->Height());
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
    double k = 0;
    if (first < 0) {
        if (!stepping) {
            return report;
        }
        k = std::ceil(-first / range.interval - LIMIT_SLACK);
        if (!std::isfinite(k)) {
            return report;  // 0 lies beyond any instant that can be counted
        }
    }
    for (;;) {
        const double t = first + k * range.interval;
        // The length can shrink while the video is decoded: where its data
        // end before the length it claims, no frame is made past the end.
        if (t > upper + LIMIT_SLACK || t > detector->Length() + LIMIT_SLACK) {
            break;
        }
        if (writer.Failed()) {
            break;
        }
        if (hooks.cancelled && hooks.cancelled()) {
            report.outcome = SampleOutcome::CANCELLED;
            break;
        }
        const Hundredths frame = HundredthsOf(t);
        if (hooks.progress) {
            hooks.progress(frame, writer.Written());
        }
        const std::optional<double> next =
            stepping ? NextInstant(first, range.interval, k, frame) : std::nullopt;
        std::string name = FrameFileNameOf(videoPath, frame);
        if (!FileExists(name)) {
            if (next) {
                detector->ExpectNext(first + *next * range.interval);
            }
            auto picture = detector->GrabPicture(t);
            if (t > detector->Length() + LIMIT_SLACK) {
                break;  // the picture there is only the last one before the data ended
            }
            if (!picture) {
                report.outcome = SampleOutcome::STOPPED;
                char text[64];
                std::snprintf(text, sizeof text, "no picture can be decoded at %d.%02d s",
                              static_cast<int>(frame / 100), static_cast<int>(frame % 100));
                report.failure.Set(text);
                break;
            }
            writer.Submit(std::move(picture), std::move(name));
        }
        if (!next) {
            break;
        }
        k = *next;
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
