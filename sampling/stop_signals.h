// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C, SIGTERM and SIGHUP as a request to stop that the command-line face
// polls, so that a run stops between frames and leaves no temporary file.
#pragma once

#include <signal.h>

#include <atomic>
#include <memory>

#include "common/joinable_thread.h"

namespace tofra::sampling {

class StopSignals {
  public:
    // Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, and so in every
    // thread it starts afterwards, and watches for them on a thread of its
    // own. Construct it before any other thread exists. When no thread can be
    // made, the signals keep their default action.
    StopSignals();
    // Ends the watcher and restores the signal mask.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first of the signals that has arrived, or 0. Any thread.
    int Received() const { return m_received.load(); }

  private:
    sigset_t m_watched{};
    sigset_t m_previousMask{};
    std::atomic<int> m_received{0};
    std::unique_ptr<JoinableThread> m_watcher;
};

}  // namespace tofra::sampling
