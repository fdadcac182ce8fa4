// SPDX-License-Identifier: GPL-3.0-or-later
// Probing video lengths off the interface thread.
#include "viewer/ui/video_length_probe.h"

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "platform/media/media_detector.h"

namespace tofra {

VideoLengthProbe::VideoLengthProbe(std::vector<std::string> paths, QObject* receiver, Report report)
    : m_thread([this, paths = std::move(paths), receiver, report = std::move(report)] {
          // The lowest share of the processors: a length must not slow the
          // helpers down (the detector decodes the end of some formats to
          // find it), yet it still comes on a busy machine.
          setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
          media::QuietMediaLibraryLog();
          for (std::size_t index = 0; index < paths.size() && !m_stop.load(); ++index) {
              const std::unique_ptr<media::MediaDetector> detector =
                  media::MediaDetector::Open(paths[index]);
              if (!detector || !detector->HasVideo() || detector->Length() <= 0.0) {
                  continue;
              }
              const double seconds = detector->Length();
              // The receiver outlives this thread (its owner joins it); a call
              // still queued when the receiver goes is dropped by Qt.
              QMetaObject::invokeMethod(
                  receiver, [report, index, seconds] { report(index, seconds); },
                  Qt::QueuedConnection);
          }
      }) {}

VideoLengthProbe::~VideoLengthProbe() {
    m_stop.store(true);
    m_thread.join();
}

}  // namespace tofra
