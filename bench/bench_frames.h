// SPDX-License-Identifier: GPL-3.0-or-later
// Frame files for the benchmarks: a synthetic picture with gradients, edges
// and grain, so that it compresses like a video frame, written by the
// system's own frame writer at quality 90.
#pragma once

#include <string>

namespace tofra::bench {

bool WriteBenchFrame(const std::string& path, int width, int height);

}  // namespace tofra::bench
