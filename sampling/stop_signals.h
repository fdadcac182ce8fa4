// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C, SIGTERM and SIGHUP as a request to stop that the command-line face
// polls, so that a run stops between frames and leaves no temporary file.
#pragma once

#include <signal.h>

#include <atomic>

namespace tofra::sampling {

class StopSignals {
  public:
    // Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, and so in every
    // thread it starts afterwards, and takes them through a signalfd: no
    // handler and no thread of its own (a run may be short of both memory
    // and threads). Construct it before any other thread exists. When the
    // signalfd cannot be made, the signals keep their default action.
    StopSignals();
    // Closes the signalfd and restores the signal mask.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first of the signals that has arrived, or 0; reads what is pending
    // without waiting. Any thread.
    int Received();

  private:
    sigset_t m_previousMask{};
    int m_fd = -1;
    std::atomic<int> m_received{0};
};

}  // namespace tofra::sampling
