// The command-line face of `sampling`, for people and scripts:
//   sampling --from SEC --every SEC --to SEC [--jobs N] VIDEO|FOLDER...
// It runs the same per-video routine as the hidden window and writes the
// same frame files; it never connects to X.
#pragma once

#include <cstdio>
#include <string>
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
    std::string error;  // why the line is not usable, when !ok
};

// Reads the arguments after the program name. Options take their value as
// the next argument or after "="; "--" ends the options. --from, --every and
// --to are required unless --help or --version is given, with from ≥ 0,
// every > 0, to ≥ 0 (numbers in the C locale), jobs from 1 to 64, and at
// least one input.
BatchParse ParseBatchOptions(const std::vector<std::string>& arguments);

// The usage text that --help prints.
std::string BatchUsage();

// The videos the inputs stand for, in order: a folder gives the videos
// directly inside it (by the video extension rule, sorted by name), anything
// else is taken as a video.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs);

// Samples every video of the inputs, `jobs` at a time, reporting failures on
// `errors` and, when `showProgress`, a progress line there. Returns
// BATCH_ALL_SAMPLED, or BATCH_SOME_FAILED when a video could not be opened
// or a frame could not be grabbed or written.
int RunBatch(const BatchOptions& options, std::FILE* errors, bool showProgress);

}  // namespace tofra::sampling
