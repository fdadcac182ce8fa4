// SPDX-License-Identifier: GPL-3.0-or-later
// Probing video lengths off the interface thread.
#include "viewer/ui/video_length_probe.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/media/video_lengths.h"

namespace tofra {

VideoLengthProbe::VideoLengthProbe(std::vector<std::string> paths, const std::string& programFolder,
                                   QObject* receiver, Report report)
    : m_thread(
          [this, paths = std::move(paths), programFolder, receiver, report = std::move(report)] {
              // The lowest share of the processors: a length must not slow the
              // helpers down (the detector decodes the end of some formats to
              // find it), yet it still comes on a busy machine.
              setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
              if (paths.empty()) return;
              std::string failure;
              const std::optional<media::VideoLengths> lengths =
                  media::VideoLengths::Load(programFolder, &failure);
              if (!lengths) {
                  std::fprintf(stderr, "tofra: no video lengths for the sampling progress: %s\n",
                               failure.c_str());
                  return;
              }
              for (std::size_t index = 0; index < paths.size() && !m_stop.load(); ++index) {
                  const double seconds = lengths->LengthOf(paths[index]);
                  if (seconds <= 0.0) continue;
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
