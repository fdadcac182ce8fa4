// SPDX-License-Identifier: GPL-3.0-or-later
// The face of `sampling` that the viewer's sampling dialog drives: a hidden
// window that receives the videos one by one as posted messages, samples
// each and reports its progress.
#pragma once

#include "common/command_line.h"

namespace tofra::sampling {

// Connects to X, creates the hidden window "Sampling", announces it to the
// command's viewer window and serves it until told to quit or until the
// viewer window is destroyed. Returns the process exit code: 0 after a quit
// (and when the window cannot be created), 1 without a display.
int RunSamplerWindow(const SamplingCommand& command);

}  // namespace tofra::sampling
