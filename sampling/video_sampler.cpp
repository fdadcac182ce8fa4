// The per-video sampling routine over the media detector and the JPEG frame
// writer.
#include "sampling/video_sampler.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>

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

}  // namespace

SampleReport SampleVideo(const std::string& videoPath, const SamplingRange& range,
                         const SampleHooks& hooks) {
    SampleReport report;
    auto detector = media::MediaDetector::Open(videoPath);
    if (detector == nullptr || !detector->HasVideo()) {
        return report;
    }
    FrameWriterPool writer(detector->BitmapSize(), detector->Width(), detector->Height());
    const double length = detector->Length();
    const std::string folder = FrameFolderOf(videoPath);
    mkdir(folder.c_str(), 0777);
    // Writes that a killed run left half done.
    RemoveStaleTemporaries(folder);

    const bool seekable = detector->Seekable();
    const double first = seekable ? range.start : 0;
    const double upper = seekable ? range.end : 0;
    const bool stepping = range.interval > 0 && std::isfinite(range.interval);
    report.outcome = SampleOutcome::FINISHED;
    if (!(first <= length + LIMIT_SLACK)) {
        return report;
    }
    // Times before the video's start have no frame (and no name).
    int64_t k = 0;
    if (first < 0) {
        if (!stepping) {
            return report;
        }
        const double skipped = std::ceil(-first / range.interval - LIMIT_SLACK);
        if (!(skipped < 1e15)) {
            return report;  // 0 lies beyond any instant that can be counted
        }
        k = static_cast<int64_t>(skipped);
    }
    for (;; ++k) {
        const double t = first + static_cast<double>(k) * range.interval;
        if (t > upper + LIMIT_SLACK || t > length + LIMIT_SLACK) {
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
        std::string name = FrameFileNameOf(videoPath, frame);
        if (!FileExists(name)) {
            if (stepping) {
                detector->ExpectNext(first + static_cast<double>(k + 1) * range.interval);
            }
            auto picture = detector->GrabPicture(t);
            if (!picture) {
                report.outcome = SampleOutcome::STOPPED;
                break;
            }
            writer.Submit(std::move(picture), std::move(name));
        }
        if (!stepping) {
            break;
        }
    }
    report.framesWritten = writer.Drain();
    if (writer.Failed()) {
        report.outcome = SampleOutcome::STOPPED;
    }
    return report;
}

}  // namespace tofra::sampling
