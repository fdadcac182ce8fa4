// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling program under faults: short memory, a kill in the middle of a
// write, a stop while a video is split, a video name near the file system's
// limit.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sampling/tests/test_videos.h"

extern char** environ;

namespace tofra::testing {
namespace {

using namespace std::chrono_literals;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOFRA_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOFRA_UNDER_ASAN 1
#endif

bool Ffmpeg(const std::string& source, const fs::path& out) {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i " + Quoted(source) +
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + Quoted(out.string());
    return std::system(command.c_str()) == 0;
}

// Starts the sampler's command-line face with an address-space limit in
// bytes (0: none).
pid_t StartSampling(const std::vector<std::string>& arguments, rlim_t limit) {
    const std::string program = BinDir() + "/sampling";
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (limit != 0) {
            const rlimit bound{limit, limit};
            setrlimit(RLIMIT_AS, &bound);
        }
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    return pid;
}

int WaitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::vector<std::string> HiddenFiles(const fs::path& folder) {
    std::vector<std::string> hidden;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') hidden.push_back(name);
    }
    return hidden;
}

size_t FrameCount(const fs::path& folder) {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().front() != '.') ++count;
    }
    return count;
}

TEST(SamplingProgram, ShortMemoryStopsTheVideoAndNeverAborts) {
#ifdef TOFRA_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer's shadow memory needs an unbounded address space";
#endif
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "eight k.mp4";
    ASSERT_TRUE(Ffmpeg("color=c=teal:size=7680x4320:rate=2:duration=1", video));
    // From too little to open the video to enough for every frame: on the
    // way, memory runs out in the decoder, the frame buffers and the encoder.
    int sampled = 0;
    for (rlim_t megabytes = 256; megabytes <= 6144; megabytes += megabytes / 5) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        fs::remove_all(fs::path(folder.Path()) / "jpg");
        const int status = WaitStatus(StartSampling(
            {"--from", "0", "--every", "0.5", "--to", "1", video.string()}, megabytes << 20));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << WEXITSTATUS(status);
        if (WEXITSTATUS(status) == 0) ++sampled;
        EXPECT_TRUE(HiddenFiles(fs::path(folder.Path()) / "jpg").empty());
    }
    EXPECT_GT(sampled, 0) << "no limit was enough";
}

TEST(SamplingProgram, AKilledRunLeavesWholeFramesOnlyAndTheNextRemovesOldTemporaries) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "clip.mp4";
    ASSERT_TRUE(Ffmpeg("testsrc2=size=1280x720:rate=25:duration=8", video));
    const std::vector<std::string> arguments{"--from", "0", "--every",     "0.04",
                                             "--to",   "8", video.string()};
    const fs::path frames = fs::path(folder.Path()) / "jpg";
    // What a killed writer of an earlier version (or a replacement) leaves.
    const std::string stale = ".tofra-2147483647-1-abcdefgh.tmp";
    fs::create_directory(frames);
    // Killed while its frames are being written, at a later frame each time:
    // a frame is only ever there whole, and nothing hidden stays.
    for (size_t after : {1u, 20u, 60u}) {
        SCOPED_TRACE("killed after " + std::to_string(after) + " frames");
        { std::ofstream(frames / stale) << "half"; }
        const pid_t pid = StartSampling(arguments, 0);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        int status = 0;
        bool ended = false;
        while (std::chrono::steady_clock::now() < deadline && FrameCount(frames) < after) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        EXPECT_TRUE(HiddenFiles(frames).empty());
        for (const auto& entry : fs::directory_iterator(frames)) {
            EXPECT_TRUE(ReadJpeg(entry.path().string()).has_value()) << entry.path();
        }
    }
    { std::ofstream(frames / stale) << "half"; }
    const int status = WaitStatus(StartSampling(arguments, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(HiddenFiles(frames).empty());
    EXPECT_EQ(FrameCount(frames), 201u);
}

// The frame numbers in a folder, rising; hidden files are left out.
std::vector<int> FrameNumbers(const fs::path& folder) {
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.' && name.size() > 11) {
            numbers.push_back(std::stoi(name.substr(name.size() - 11, 7)));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST(SamplingProgram, InterruptedSplitRunLeavesWholeFramesOnly) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    if (CPU_COUNT(&cores) < 2) GTEST_SKIP() << "one core: a video is never split";
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "long.mp4";
    // Two minutes with a keyframe every 10 s: long enough to be split.
    ASSERT_TRUE(Ffmpeg("testsrc2=size=320x240:rate=25:duration=120", video));
    const fs::path frames = fs::path(folder.Path()) / "jpg";
    const pid_t pid =
        StartSampling({"--from", "0", "--every", "0.04", "--to", "120", video.string()}, 0);
    // A frame past the first 40 s before the run is done: a later segment
    // is under way.
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline && !ended) {
        const std::vector<int> numbers = FrameNumbers(frames);
        if (!numbers.empty() && numbers.back() >= 4000) break;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGINT);
        status = WaitStatus(pid);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_TRUE(HiddenFiles(frames).empty());
    const std::vector<int> numbers = FrameNumbers(frames);
    ASSERT_FALSE(numbers.empty());
    // Instants every 4 hundredths: a missing one below the last written
    // shows that segments ran side by side and were stopped.
    EXPECT_LT(numbers.size(), static_cast<size_t>(numbers.back() / 4 + 1));
    for (const int number : numbers) {
        char name[32];
        std::snprintf(name, sizeof name, "long.mp4.%07d.jpg", number);
        EXPECT_TRUE(ReadJpeg(frames / name).has_value()) << name;
    }
}

TEST(SamplingProgram, AVideoNameNearTheLimitGetsItsFrames) {
    TempFolder folder;
    // 76 full-width characters and ".mp4" are 232 bytes, 244 with the frame
    // number: a frame name under the limit, a temporary named after it not.
    std::string name;
    for (int i = 0; i < 76; ++i) name += "\xe5\x8b\x95";
    name += ".mp4";
    const fs::path video = fs::path(folder.Path()) / name;
    ASSERT_TRUE(MakeTestVideo("h264", video, 2));
    const int status =
        WaitStatus(StartSampling({"--from", "0", "--every", "1", "--to", "2", video.string()}, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* frame : {".0000000.jpg", ".0000100.jpg", ".0000200.jpg"}) {
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / "jpg" / (name + frame))) << frame;
    }
}

}  // namespace
}  // namespace tofra::testing
