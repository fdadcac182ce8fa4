// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line face: option parsing, input expansion and a small pool of
// threads, each running the per-video routine on one video at a time.
#include "sampling/batch_sampler.h"

#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "common/joinable_thread.h"
#include "common/program_face.h"
#include "common/video_files.h"

namespace tofra::sampling {

namespace {

constexpr int MAX_JOBS = 64;

std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shared by the workers: one progress line, rewritten at most ten times a
// second, and the failures, each on a line of its own.
class Reporter {
  public:
    Reporter(std::FILE* out, bool showProgress, size_t videoCount)
        : m_out(out), m_showProgress(showProgress), m_videoCount(videoCount) {}

    void Progress(size_t video, const std::string& name, Hundredths position, int framesWritten) {
        if (!m_showProgress) {
            return;
        }
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastLine < std::chrono::milliseconds(100)) {
            return;
        }
        m_lastLine = now;
        std::fprintf(m_out, "\r\033[Kvideo %zu of %zu  %d.%02d s  %d frames written  ", video + 1,
                     m_videoCount, position / 100, position % 100, m_framesBefore + framesWritten);
        PrintShellQuotedName(m_out, name);
        std::fflush(m_out);
    }

    void Finished(const std::string& path, const SampleReport& report) {
        std::lock_guard lock(m_mutex);
        m_framesBefore += report.framesWritten;
        if (report.outcome != SampleOutcome::NOT_SAMPLED &&
            report.outcome != SampleOutcome::STOPPED) {
            return;
        }
        // Written in pieces: the failure may be that memory ran out.
        ClearLine();
        std::fputs("sampling: ", m_out);
        PrintShellQuotedName(m_out, path);
        std::fputs(report.outcome == SampleOutcome::NOT_SAMPLED ? ": not sampled: " : ": stopped: ",
                   m_out);
        if (report.failed == SampleReport::Failed::FRAME_FOLDER) {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) {
                PrintShellQuotedName(m_out, std::string_view(path).substr(0, slash + 1));
            }
            std::fputs("jpg: ", m_out);
        } else if (report.failed == SampleReport::Failed::FRAME && !report.failedFrame.empty()) {
            PrintShellQuotedName(m_out, report.failedFrame);
            std::fputs(": ", m_out);
        }
        std::fputs(report.failure.empty() ? "unknown error" : report.failure.c_str(), m_out);
        std::fputc('\n', m_out);
    }

    void NoVideoIn(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        ClearLine();
        std::fprintf(m_out, "sampling: %s: no video in this folder\n",
                     ShellQuotedName(folder).c_str());
    }

    void Stopped() {
        std::lock_guard lock(m_mutex);
        ClearLine();
        std::fputs("sampling: stopped on request; the frames written so far are kept\n", m_out);
    }

    void Done(size_t failed) {
        std::lock_guard lock(m_mutex);
        if (m_showProgress) {
            ClearLine();
            std::fprintf(m_out, "sampling: %zu of %zu videos sampled, %d frames written\n",
                         m_videoCount - failed, m_videoCount, m_framesBefore);
        }
        std::fflush(m_out);
    }

  private:
    void ClearLine() {
        if (m_showProgress) {
            std::fputs("\r\033[K", m_out);
        }
    }

    std::FILE* m_out;
    bool m_showProgress;
    size_t m_videoCount;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastLine{};
    int m_framesBefore = 0;  // frames of the videos finished so far
};

}  // namespace

std::string BatchUsage(std::string_view program) {
    return "usage: " + std::string(program) +
           " --from SEC --every SEC --to SEC [--jobs N] VIDEO|FOLDER...\n"
           "Cuts each video into JPEG frames, one every SEC seconds from --from to --to\n"
           "(both inclusive), written as jpg/<video name>.<hundredths>.jpg beside the\n"
           "video. A folder stands for the videos directly inside it. Frames that exist\n"
           "already are kept, so a repeated run only fills the gaps.\n"
           "  --from SEC    first instant, seconds (>= 0)\n"
           "  --every SEC   interval, seconds (> 0)\n"
           "  --to SEC      last instant, seconds (>= 0)\n"
           "  --jobs N      videos sampled at the same time (1 to 64, default 1)\n"
           "  --help        this text\n"
           "  --version     the version\n"
           "Ctrl+C stops between two frames; the frames written so far stay.\n"
           "Exit status: 0 when every video was sampled, 1 when one could not be or a\n"
           "folder held no video, 2 for a usage error, 128 + N when stopped by signal N.\n";
}

BatchParse ParseBatchOptions(const std::vector<std::string>& arguments) {
    BatchParse parse;
    BatchOptions& options = parse.options;
    std::optional<double> from;
    std::optional<double> every;
    std::optional<double> to;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !argument.starts_with("--")) {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        if (const size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (name == "--help" || name == "--version") {
            if (value) {
                parse.error = name + " takes no value";
                return parse;
            }
            (name == "--help" ? options.help : options.version) = true;
            continue;
        }
        if (name != "--from" && name != "--every" && name != "--to" && name != "--jobs") {
            parse.error = "unknown option " + ShellQuotedName(name);
            parse.unknownOption = name;
            return parse;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                parse.error = name + " needs a value";
                return parse;
            }
            value = arguments[++i];
        }
        if (name == "--jobs") {
            const auto jobs = ParseCount(*value);
            if (!jobs || *jobs < 1 || *jobs > MAX_JOBS) {
                parse.error = "--jobs wants a whole number from 1 to 64, not \"" + *value + "\"";
                return parse;
            }
            options.jobs = *jobs;
            continue;
        }
        const auto seconds = ParseSeconds(*value);
        if (!seconds) {
            parse.error = name + " wants a number of seconds, not \"" + *value + "\"";
            return parse;
        }
        (name == "--from" ? from : name == "--every" ? every : to) = seconds;
    }
    if (options.help || options.version) {
        parse.ok = true;
        return parse;
    }
    if (!from || !every || !to) {
        parse.error = "--from, --every and --to are all needed";
    } else if (*from < 0 || *every <= 0 || *to < 0) {
        parse.error = "--from and --to must be at least 0 and --every more than 0";
    } else if (options.inputs.empty()) {
        parse.error = "no video or folder given";
    } else {
        options.range = {*from, *every, *to};
        parse.ok = true;
    }
    return parse;
}

std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs,
                                      std::vector<std::string>* emptyFolders) {
    std::vector<std::string> videos;
    for (const std::string& input : inputs) {
        if (IsFolder(input)) {
            std::vector<std::string> inside = VideosInFolder(input);
            if (inside.empty() && emptyFolders != nullptr) {
                emptyFolders->push_back(input);
            }
            for (std::string& video : inside) {
                videos.push_back(std::move(video));
            }
        } else {
            videos.push_back(input);
        }
    }
    return videos;
}

int RunBatch(const BatchOptions& options, std::FILE* errors, bool showProgress,
             const std::function<bool()>& stopRequested) {
    std::vector<std::string> emptyFolders;
    const std::vector<std::string> videos = ExpandInputs(options.inputs, &emptyFolders);
    Reporter reporter(errors, showProgress, videos.size());
    for (const std::string& folder : emptyFolders) {
        reporter.NoVideoIn(folder);
    }
    const auto stopping = [&stopRequested] { return stopRequested && stopRequested(); };
    const size_t threads = std::min<size_t>(static_cast<size_t>(options.jobs), videos.size());
    // The videos sampled at once share the cores: a long one gets its share
    // for its segments.
    SampleSplit split;
    split.cores = std::max(1, UsableCores() / static_cast<int>(std::max<size_t>(threads, 1)));
    std::atomic<size_t> next{0};
    std::atomic<size_t> failed{0};
    auto work = [&] {
        for (size_t index = next++; index < videos.size() && !stopping(); index = next++) {
            const std::string& video = videos[index];
            const std::string name = FileNameOf(video);
            SampleHooks hooks;
            hooks.cancelled = stopping;
            hooks.progress = [&](Hundredths position, int written) {
                reporter.Progress(index, name, position, written);
            };
            const SampleReport report = SampleVideo(video, options.range, hooks, split);
            if (report.outcome == SampleOutcome::NOT_SAMPLED ||
                report.outcome == SampleOutcome::STOPPED) {
                ++failed;
            }
            reporter.Finished(video, report);
        }
    };
    // Fewer helpers when the system has no more threads to give: this one
    // works through whatever is left.
    std::vector<std::unique_ptr<JoinableThread>> pool;
    for (size_t i = 1; i < threads; ++i) {
        std::unique_ptr<JoinableThread> helper = JoinableThread::Start(work);
        if (!helper) break;
        pool.push_back(std::move(helper));
    }
    work();
    pool.clear();
    if (stopping()) {
        reporter.Stopped();
        return BATCH_SOME_FAILED;
    }
    reporter.Done(failed);
    return failed == 0 && emptyFolders.empty() ? BATCH_ALL_SAMPLED : BATCH_SOME_FAILED;
}

}  // namespace tofra::sampling
