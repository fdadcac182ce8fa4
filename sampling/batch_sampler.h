// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line face of `sampling`, for people and scripts:
//   sampling --from SEC --every SEC --to SEC [--jobs N] VIDEO|FOLDER...
// It runs the same per-video routine as the hidden window and writes the
// same frame files; it never connects to X.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/video_sampler.h"

namespace tofra::sampling {

inline constexpr int BATCH_ALL_SAMPLED = 0;
inline constexpr int BATCH_SOME_FAILED = 1;
inline constexpr int BATCH_USAGE_ERROR = 2;

struct BatchOptions {
    bool help = false;
    bool version = false;
    SamplingRange range;
    int jobs = 1;                     // videos sampled at the same time
    std::vector<std::string> inputs;  // videos and folders, as given
};

struct BatchParse {
    bool ok = false;
    BatchOptions options;
    std::string error;          // why the line is not usable, when !ok
    std::string unknownOption;  // the option not known, when that is why
};

// Reads the arguments after the program name. Options take their value as
// the next argument or after "="; "--" ends the options. --from, --every and
// --to are required unless --help or --version is given, with from ≥ 0,
// every > 0, to ≥ 0 (numbers in the C locale), jobs from 1 to 64, and at
// least one input.
BatchParse ParseBatchOptions(const std::vector<std::string>& arguments);

// The usage text that --help prints, for the program started as `program`
// (sampling, or tofra-sampling on PATH).
std::string BatchUsage(std::string_view program);

// The videos the inputs stand for, in order: a folder gives the videos
// directly inside it (by the video extension rule, sorted by name), anything
// else is taken as a video. The folders that hold no video are added to
// `emptyFolders` when it is given.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs,
                                      std::vector<std::string>* emptyFolders = nullptr);

// Samples every video of the inputs, `jobs` at a time, reporting on `errors`
// each video that failed and why (the system's or FFmpeg's words), each
// folder without a video and, when `showProgress`, a progress line. Names
// are shown as ShellQuotedName shows them. `stopRequested` (may be empty) is
// asked before every instant: once it says true no further frame is begun,
// the frames under way are finished and no video after it is started.
// Returns BATCH_ALL_SAMPLED, or BATCH_SOME_FAILED when a video could not be
// sampled, a folder held no video or the run was stopped.
int RunBatch(const BatchOptions& options, std::FILE* errors, bool showProgress,
             const std::function<bool()>& stopRequested = {});

}  // namespace tofra::sampling
