// sampling: cuts videos into JPEG frame files. Started by the viewer's
// sampling dialog with "start interval end dialog-window", it serves the
// dialog through a hidden window; started with options, it is a command-line
// tool that never connects to X.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "platform/media/media_detector.h"
#include "platform/process/process.h"
#include "sampling/batch_sampler.h"
#include "sampling/sampler_window.h"

namespace {

int RunCommandLineFace(int argc, char** argv) {
    using namespace tofra::sampling;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const BatchParse parse = ParseBatchOptions(arguments);
    if (!parse.ok) {
        std::fprintf(stderr, "sampling: %s\nTry 'sampling --help'.\n", parse.error.c_str());
        return BATCH_USAGE_ERROR;
    }
    if (parse.options.help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return 0;
    }
    if (parse.options.version) {
        std::printf("sampling %s\n", TOFRA_VERSION);
        return 0;
    }
    return RunBatch(parse.options, stderr, isatty(STDERR_FILENO) != 0);
}

}  // namespace

int main(int argc, char** argv) {
    tofra::media::QuietMediaLibraryLog();
    const auto tail = tofra::CommandLineTail(argc, argv);
    if (!tail) {
        return RunCommandLineFace(argc, argv);
    }
    return tofra::sampling::RunSamplerWindow(tofra::ParseSamplingCommandLine(*tail));
}
