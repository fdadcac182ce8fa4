// SPDX-License-Identifier: GPL-3.0-or-later
// sampling: cuts videos into JPEG frame files. Started by the viewer's
// sampling dialog with "start interval end dialog-window", it serves the
// dialog through a hidden window; started with options, it is a command-line
// tool that never connects to X.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/program_face.h"
#include "platform/media/media_detector.h"
#include "platform/process/process.h"
#include "sampling/batch_sampler.h"
#include "sampling/sampler_window.h"
#include "sampling/stop_signals.h"

namespace {

// The name the program was started by (tofra-sampling on PATH), for its
// messages.
std::string ProgramName(const char* argv0) {
    const std::string name = argv0 != nullptr ? argv0 : "";
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base.empty() ? std::string("sampling") : base;
}

int UsageError(const std::string& program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
    std::fputs(tofra::sampling::BatchUsage(program).c_str(), stderr);
    return tofra::EXIT_USAGE;
}

int RunCommandLineFace(const std::string& program, int argc, char** argv) {
    using namespace tofra::sampling;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const BatchParse parse = ParseBatchOptions(arguments);
    if (!parse.ok) {
        if (!parse.unknownOption.empty()) {
            std::fputs(tofra::UnknownOptionText(program, parse.unknownOption).c_str(), stderr);
        } else {
            std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                         parse.error.c_str(), program.c_str());
        }
        return BATCH_USAGE_ERROR;
    }
    if (parse.options.help) {
        std::fputs(BatchUsage(program).c_str(), stdout);
        return 0;
    }
    if (parse.options.version) {
        std::fputs(tofra::ProgramVersionText(program).c_str(), stdout);
        return 0;
    }
    StopSignals stop;
    const int status = RunBatch(parse.options, stderr, isatty(STDERR_FILENO) != 0,
                                [&stop] { return stop.Received() != 0; });
    const int signal = stop.Received();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace

int main(int argc, char** argv) {
    tofra::media::QuietMediaLibraryLog();
    const std::string program = ProgramName(argv[0]);
    const auto tail = tofra::CommandLineTail(argc, argv);
    if (!tail) {
        return RunCommandLineFace(program, argc, argv);
    }
    // The hidden window serves a sampling dialog: a line that names none
    // comes from a person, who would otherwise wait for ever.
    const tofra::SamplingCommand command = tofra::ParseSamplingCommandLine(*tail);
    if (!tail->empty() && command.viewerWindow == 0) {
        return UsageError(program,
                          tofra::ShellQuotedName(*tail) +
                              ": not a sampling dialog's command line; to sample by hand:");
    }
    if (tail->empty() && isatty(STDIN_FILENO) != 0) {
        return UsageError(program, "no sampling dialog started this; to sample by hand:");
    }
    return tofra::sampling::RunSamplerWindow(command);
}
