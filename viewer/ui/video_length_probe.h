// SPDX-License-Identifier: GPL-3.0-or-later
// The lengths of a list of videos, asked of the media layer on a thread of
// its own at the lowest priority, so that the dialog that wants them never
// waits and the helpers are hardly slowed.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tofra {

class VideoLengthProbe {
  public:
    // Called on the receiver's thread, once per video whose length is known,
    // possibly after the probe has gone (never after the receiver has).
    using Report = std::function<void(std::size_t index, double seconds)>;

    // Starts probing `paths` in order at once, through the lengths module in
    // `programFolder` (the programs' folder, ending in "/"); without it no
    // length comes, which stderr says. `receiver` must outlive the probe.
    VideoLengthProbe(std::vector<std::string> paths, const std::string& programFolder,
                     QObject* receiver, Report report);
    // Stops after the video being probed and waits for that.
    ~VideoLengthProbe();
    VideoLengthProbe(const VideoLengthProbe&) = delete;
    VideoLengthProbe& operator=(const VideoLengthProbe&) = delete;

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace tofra
