// The per-video sampling routine over the media detector and the JPEG frame
// writer.
#include "sampling/video_sampler.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/jpeg_frame_writer.h"
#include "platform/media/media_detector.h"

namespace tofra::sampling {

namespace {

constexpr int JPEG_QUALITY = 90;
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
  const int width = detector->Width();
  const int height = detector->Height();
  std::vector<uint8_t> grab(detector->BitmapSize());
  const double length = detector->Length();
  mkdir(FrameFolderOf(videoPath).c_str(), 0777);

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
    k = static_cast<int64_t>(std::ceil(-first / range.interval - LIMIT_SLACK));
  }
  for (;; ++k) {
    const double t = first + static_cast<double>(k) * range.interval;
    if (t > upper + LIMIT_SLACK || t > length + LIMIT_SLACK) {
      break;
    }
    if (hooks.cancelled && hooks.cancelled()) {
      report.outcome = SampleOutcome::CANCELLED;
      break;
    }
    const Hundredths frame = HundredthsOf(t);
    if (hooks.progress) {
      hooks.progress(frame, report.framesWritten);
    }
    const std::string name = FrameFileNameOf(videoPath, frame);
    if (!FileExists(name)) {
      uint8_t* pixels = grab.data() + media::BITMAP_HEADER_SIZE;
      if (!detector->GetBitmapBits(t, grab.data(), grab.size()) ||
          SwapRedBlue(pixels, width, height) == 0 ||
          WriteJpegFrame(name, pixels, width, height, JPEG_QUALITY) == 0) {
        report.outcome = SampleOutcome::STOPPED;
        break;
      }
      ++report.framesWritten;
    }
    if (!stepping) {
      break;
    }
  }
  return report;
}

}  // namespace tofra::sampling
