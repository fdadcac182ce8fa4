// SPDX-License-Identifier: GPL-3.0-or-later
// `sampling` as the viewer's sampling dialog sees it: this test plays the
// dialog (a window for the messages, a path window whose text names the
// video) through the real protocol on its own X display, and checks the
// messages, the frame files and the pictures in them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/protocol.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "sampling/tests/test_videos.h"
#include "tests/support/harness.h"

extern char** environ;

namespace tofra {
namespace {

using namespace std::chrono_literals;
using namespace tofra::testing;

// A child process whose exit status the test wants (the project's spawner
// reaps its children itself).
class Child {
  public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const fs::path& stderrFile = "/dev/null", const fs::path& stdinFile = "/dev/null") {
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinFile.c_str(), O_RDWR, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (m_pid > 0 && !m_ending) {
            kill(m_pid, SIGKILL);
            WaitForExit(m_pid, 10s);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int number) const { kill(m_pid, number); }

    // The exit code, or nullopt when the child has not ended in time (it is
    // then killed) or died of a signal.
    std::optional<int> Wait(std::chrono::milliseconds limit = 10s) {
        if (!m_ending) m_ending = WaitForExit(m_pid, limit);
        if (m_ending->how == Ending::How::EXITED) return m_ending->code;
        return std::nullopt;
    }

  private:
    pid_t m_pid = -1;
    std::optional<Ending> m_ending;
};

std::vector<std::string> Environment(bool withDisplay) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!withDisplay && text.starts_with("DISPLAY=")) {
            continue;
        }
        environment.push_back(text);
    }
    return environment;
}

std::string Program() { return BinDir() + "/sampling"; }

class SamplingDialogPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        m_connection = x11::Connection::Open();
        ASSERT_NE(m_connection, nullptr) << "no X display";
        m_dispatcher = std::make_unique<x11::MessageDispatcher>(*m_connection);
        m_loop = std::make_unique<x11::EventLoop>(*m_connection, *m_dispatcher);
        m_dialog = x11::CreateHiddenWindow(*m_connection, "TofraSamplingDialog");
        m_pathWindow = x11::CreateHiddenWindow(*m_connection, "TofraSamplingPath");
        m_progressWindow = x11::CreateHiddenWindow(*m_connection, "TofraSamplingProgress");
        ASSERT_NE(m_dialog, 0u);
        ASSERT_NE(m_pathWindow, 0u);
        m_dispatcher->SetMessageHandler(m_dialog, [this](const x11::Message& message) {
            m_inbox.push_back(message);
            if (m_onMessage) {
                m_onMessage(message);
            }
            m_loop->Quit();
        });
    }

    // Starts the sampler with the dialog's command line and waits for its
    // ready message; returns its window.
    x11::WindowId StartSampler(double start, double interval, double end) {
        const CommandLine line = BuildSamplingCommandLine(start, interval, end, m_dialog);
        m_sampler = std::make_unique<Child>(std::vector<std::string>{Program(), line.tail},
                                            Environment(true));
        EXPECT_TRUE(m_sampler->Started());
        const auto ready = WaitFor(WM_SAMPLER_READY);
        if (!ready) {
            ADD_FAILURE() << "no WM_SAMPLER_READY";
            return 0;
        }
        EXPECT_EQ(ready->lParam, 0u);
        return ready->wParam;
    }

    template <typename Done>
    bool RunUntil(Done done, std::chrono::milliseconds limit = 20000ms) {
        return RunLoopUntil(*m_loop, done, limit);
    }

    std::optional<x11::Message> WaitFor(uint32_t number) {
        std::optional<x11::Message> found;
        RunUntil([&] { return (found = TakeMessage(m_inbox, number)).has_value(); });
        return found;
    }

    // Sends one video the way the dialog does and collects the progress
    // values up to WM_SAMPLE_VIDEO_DONE.
    std::optional<std::vector<int>> SampleOne(x11::WindowId sampler, const fs::path& video,
                                              bool first = true) {
        x11::SetWindowText(*m_connection, m_pathWindow, video.string());
        x11::PostMessage(*m_connection, sampler, WM_SAMPLE_VIDEO, m_pathWindow,
                         first ? 0 : m_progressWindow);
        if (!WaitFor(WM_SAMPLE_VIDEO_DONE)) {
            ADD_FAILURE() << "no WM_SAMPLE_VIDEO_DONE for " << video;
            return std::nullopt;
        }
        std::vector<int> progress;
        for (const auto& message : m_inbox) {
            EXPECT_EQ(message.number, WM_SAMPLE_PROGRESS);
            EXPECT_EQ(message.lParam, 0u);
            progress.push_back(static_cast<int>(message.wParam));
        }
        m_inbox.clear();
        return progress;
    }

    // Tells the sampler to quit and checks that it says goodbye and ends well.
    void QuitSampler(x11::WindowId sampler) {
        x11::PostMessage(*m_connection, sampler, WM_SAMPLER_QUIT, 0, 0);
        const auto goodbye = WaitFor(WM_SAMPLER_QUIT);
        ASSERT_TRUE(goodbye.has_value());
        EXPECT_EQ(goodbye->wParam, 0u);
        EXPECT_EQ(m_sampler->Wait(), std::optional<int>(0));
        EXPECT_FALSE(x11::WindowText(*m_connection, sampler).has_value()) << "window still there";
    }

    TempFolder m_folder;
    std::unique_ptr<x11::Connection> m_connection;
    std::unique_ptr<x11::MessageDispatcher> m_dispatcher;
    std::unique_ptr<x11::EventLoop> m_loop;
    x11::WindowId m_dialog = 0;
    x11::WindowId m_pathWindow = 0;
    x11::WindowId m_progressWindow = 0;
    std::deque<x11::Message> m_inbox;
    std::function<void(const x11::Message&)> m_onMessage;
    std::unique_ptr<Child> m_sampler;
};

TEST_F(SamplingDialogPeer, SamplesVideosOneAfterAnotherAndQuits) {
    const fs::path ten = fs::path(m_folder.Path()) / "clip.mp4";
    const fs::path spaced = fs::path(m_folder.Path()) / "my videos" / "a b.mpg";
    ASSERT_TRUE(MakeTestVideo("h264", ten, 10));
    ASSERT_TRUE(MakeTestVideo("mpeg1", spaced, 5));
    const x11::WindowId sampler = StartSampler(0, 1, 3);
    ASSERT_NE(sampler, 0u);
    EXPECT_EQ(x11::WindowText(*m_connection, sampler), std::optional<std::string>("Sampling"));

    EXPECT_EQ(SampleOne(sampler, ten), (std::vector<int>{0, 100, 200, 300}));
    EXPECT_EQ(NamesIn(fs::path(m_folder.Path()) / "jpg"),
              (std::vector<std::string>{FrameName("clip.mp4", 0), FrameName("clip.mp4", 100),
                                        FrameName("clip.mp4", 200), FrameName("clip.mp4", 300)}));
    for (const int frame : {0, 100, 200, 300}) {
        ExpectFrameShows(fs::path(m_folder.Path()) / "jpg" / FrameName("clip.mp4", frame), frame,
                         249);
    }
    // The next file comes with the progress window in lParam, as from the
    // dialog's done handler; its path has blanks.
    EXPECT_EQ(SampleOne(sampler, spaced, false), (std::vector<int>{0, 100, 200, 300}));
    for (const int frame : {0, 100, 200, 300}) {
        ExpectFrameShows(
            fs::path(m_folder.Path()) / "my videos" / "jpg" / FrameName("a b.mpg", frame), frame,
            124);
    }
    // A second run over the same video writes nothing new but reports alike.
    const auto before =
        fs::last_write_time(fs::path(m_folder.Path()) / "jpg" / FrameName("clip.mp4", 100));
    EXPECT_EQ(SampleOne(sampler, ten, false), (std::vector<int>{0, 100, 200, 300}));
    EXPECT_EQ(fs::last_write_time(fs::path(m_folder.Path()) / "jpg" / FrameName("clip.mp4", 100)),
              before);
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, MidGroupInstantsAndTheEndOfTheVideo) {
    const fs::path video = fs::path(m_folder.Path()) / "short.avi";
    ASSERT_TRUE(MakeTestVideo("mpeg4", video, 4));
    const x11::WindowId sampler = StartSampler(2.5, 0.5, 100);
    ASSERT_NE(sampler, 0u);
    EXPECT_EQ(SampleOne(sampler, video), (std::vector<int>{250, 300, 350, 400}));
    for (const int frame : {250, 300, 350, 400}) {
        ExpectFrameShows(fs::path(m_folder.Path()) / "jpg" / FrameName("short.avi", frame), frame,
                         99);
    }
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, VideosThatCannotBeSampledStillEndWithDone) {
    const fs::path audio = fs::path(m_folder.Path()) / "sound.mpg";
    const fs::path raw = fs::path(m_folder.Path()) / "raw.m2v";
    const fs::path good = fs::path(m_folder.Path()) / "good.wmv";
    ASSERT_TRUE(MakeTestVideo("audio", audio, 2));
    ASSERT_TRUE(MakeTestVideo("m2v", raw, 3));
    ASSERT_TRUE(MakeTestVideo("wmv", good, 3));
    const x11::WindowId sampler = StartSampler(1, 0.5, 2);
    ASSERT_NE(sampler, 0u);
    EXPECT_EQ(SampleOne(sampler, audio), std::vector<int>{});
    EXPECT_EQ(SampleOne(sampler, fs::path(m_folder.Path()) / "missing.avi", false),
              std::vector<int>{});
    // A stream that cannot be positioned gives its first frame only.
    EXPECT_EQ(SampleOne(sampler, raw, false), std::vector<int>{0});
    EXPECT_EQ(SampleOne(sampler, good, false), (std::vector<int>{100, 150, 200}));
    EXPECT_EQ(NamesIn(fs::path(m_folder.Path()) / "jpg"),
              (std::vector<std::string>{FrameName("good.wmv", 100), FrameName("good.wmv", 150),
                                        FrameName("good.wmv", 200), FrameName("raw.m2v", 0)}));
    ExpectFrameShows(fs::path(m_folder.Path()) / "jpg" / FrameName("raw.m2v", 0), 0, 74);
    ExpectFrameShows(fs::path(m_folder.Path()) / "jpg" / FrameName("good.wmv", 150), 150, 74);
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, StartPastTheLengthPostsOnlyDone) {
    const fs::path video = fs::path(m_folder.Path()) / "short.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 2));
    const x11::WindowId sampler = StartSampler(5, 1, 10);
    ASSERT_NE(sampler, 0u);
    EXPECT_EQ(SampleOne(sampler, video), std::vector<int>{});
    QuitSampler(sampler);
}

// Long enough to be cut into segments sampled side by side (where there
// are cores for them): the progress still comes in the order of the instants.
TEST_F(SamplingDialogPeer, ALongVideoReportsItsInstantsInOrder) {
    const fs::path video = fs::path(m_folder.Path()) / "long.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 45));
    const x11::WindowId sampler = StartSampler(0, 0.5, 45);
    ASSERT_NE(sampler, 0u);
    std::vector<int> expected;
    std::vector<std::string> names;
    for (int frame = 0; frame <= 4500; frame += 50) {
        expected.push_back(frame);
        names.push_back(FrameName("long.mp4", frame));
    }
    EXPECT_EQ(SampleOne(sampler, video), expected);
    EXPECT_EQ(NamesIn(fs::path(m_folder.Path()) / "jpg"), names);
    for (const int frame : {0, 2050, 2250, 4500}) {
        ExpectFrameShows(fs::path(m_folder.Path()) / "jpg" / FrameName("long.mp4", frame), frame,
                         45 * 25 - 1);
    }
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, ABlankPathTextStopsTheVideoAndTheNextIsServed) {
    const fs::path video = fs::path(m_folder.Path()) / "long.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 20));
    const x11::WindowId sampler = StartSampler(0, 0.04, 20);
    ASSERT_NE(sampler, 0u);
    // The dialog's stop button: the path text becomes one blank while the
    // sampler works.
    m_onMessage = [this](const x11::Message& message) {
        if (message.number == WM_SAMPLE_PROGRESS) {
            x11::SetWindowText(*m_connection, m_pathWindow, " ");
            m_connection->Flush();
            m_onMessage = nullptr;
        }
    };
    const auto progress = SampleOne(sampler, video);
    ASSERT_TRUE(progress.has_value());
    ASSERT_FALSE(progress->empty());
    EXPECT_LT(progress->size(), 501u);
    EXPECT_EQ(NamesIn(fs::path(m_folder.Path()) / "jpg").size(), progress->size());
    // The sampler lives on and serves the next video from its start.
    const auto again = SampleOne(sampler, video, false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), 501u);
    EXPECT_EQ(NamesIn(fs::path(m_folder.Path()) / "jpg").size(), 501u);
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, QuitWhileIdle) {
    const x11::WindowId sampler = StartSampler(0, 1, 1);
    ASSERT_NE(sampler, 0u);
    QuitSampler(sampler);
}

TEST_F(SamplingDialogPeer, EndsWhenTheDialogWindowGoes) {
    const x11::WindowId sampler = StartSampler(0, 1, 1);
    ASSERT_NE(sampler, 0u);
    x11::DestroyWindow(*m_connection, m_dialog);
    EXPECT_EQ(m_sampler->Wait(), std::optional<int>(0));
}

TEST(SamplingWithoutDisplay, TheWindowFaceEndsWithOneLineAndCodeOne) {
    TempFolder folder;
    const fs::path errors = fs::path(folder.Path()) / "stderr";
    Child child({Program(), "0.000000 1.000000 3.000000 1234"}, Environment(false), errors);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), std::optional<int>(1));
    std::ifstream in(errors);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find("display"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, line));
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A person trying the program by hand: the hidden window would wait for ever
// for a dialog that does not exist.
TEST(SamplingStartedByHand, GetsTheUsageAndCodeTwo) {
    TempFolder folder;
    const fs::path errors = fs::path(folder.Path()) / "stderr";
    {
        Child child({Program(), "clip.mp4"}, Environment(true), errors);
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), std::optional<int>(2));
        const std::string text = ReadAll(errors);
        EXPECT_EQ(text.rfind("sampling: clip.mp4: not a sampling dialog's command line", 0), 0u)
            << text;
        EXPECT_NE(text.find("usage: sampling --from SEC"), std::string::npos) << text;
    }
    // No arguments, stdin on a terminal.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    {
        Child child({Program()}, Environment(true), errors, ptsname(terminal));
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), std::optional<int>(2));
        EXPECT_NE(ReadAll(errors).find("usage: sampling --from SEC"), std::string::npos);
    }
    close(terminal);
}

// What a person reads when a video cannot be sampled: the system's or
// FFmpeg's reason, with names that cannot disturb the terminal.
TEST(SamplingCommandLineFaceSays, WhyEachVideoFailed) {
    TempFolder folder;
    const fs::path videos = fs::path(folder.Path()) / "videos";
    ASSERT_TRUE(MakeTestVideo("audio", videos / "sound.mpg", 1));
    std::ofstream(videos / "junk.mp4") << "not a video at all";
    fs::create_directories(fs::path(folder.Path()) / "empty");
    std::ofstream(fs::path(folder.Path()) / "file") << "x";
    const std::string title = "\033]0;owned\a.mp4";
    const std::vector<std::string> arguments{Program(),
                                             "--from=0",
                                             "--every=1",
                                             "--to=1",
                                             (videos / "sound.mpg").string(),
                                             (videos / "junk.mp4").string(),
                                             (videos / "missing.mp4").string(),
                                             (videos / title).string(),
                                             (fs::path(folder.Path()) / "file" / "x.mp4").string(),
                                             (videos / (std::string(300, 'n') + ".mp4")).string(),
                                             (fs::path(folder.Path()) / "empty").string()};
    const fs::path errors = fs::path(folder.Path()) / "stderr";
    Child child(arguments, Environment(false), errors);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(30s), std::optional<int>(1));
    const std::string text = ReadAll(errors);
    const std::string v = videos.string();
    for (const std::string& line :
         {"sampling: " + v + "/sound.mpg: not sampled: no video stream that can be decoded\n",
          "sampling: " + v + "/junk.mp4: not sampled: Invalid data found when processing input\n",
          "sampling: " + v + "/missing.mp4: not sampled: No such file or directory\n",
          "sampling: '" + v +
              "/'$'\\033'']0;owned'$'\\a''.mp4': not sampled: No such file or directory\n",
          "sampling: " + folder.Path() + "/file/x.mp4: not sampled: Not a directory\n",
          "sampling: " + v + "/" + std::string(300, 'n') +
              ".mp4: not sampled: File name too long\n",
          "sampling: " + folder.Path() + "/empty: no video in this folder\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
    }
    EXPECT_EQ(text.find('\033'), std::string::npos);
    EXPECT_EQ(text.find('\a'), std::string::npos);
}

TEST(SamplingCommandLineFaceSays, WhyAFrameCouldNotBeWritten) {
    TempFolder folder;
    const fs::path video = fs::path(folder.Path()) / "a.mp4";
    ASSERT_TRUE(MakeTestVideo("h264", video, 2));
    // A file where the frame folder belongs.
    std::ofstream(fs::path(folder.Path()) / "jpg") << "in the way";
    const fs::path errors = fs::path(folder.Path()) / "stderr";
    Child child({Program(), "--from=0", "--every=1", "--to=1", video.string()}, Environment(false),
                errors);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(30s), std::optional<int>(1));
    const std::string text = ReadAll(errors);
    const std::string begins = "sampling: " + video.string() +
                               ": stopped: " + (fs::path(folder.Path()) / "jpg").string() +
                               "/a.mp4.";
    ASSERT_EQ(text.rfind(begins, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(".jpg: Not a directory\n")) << text;
}

// Ctrl+C on the batch face: the frames under way are finished, none is left
// half written under its hidden temporary name, and the run says it stopped.
TEST(SamplingCommandLineFaceStops, OnInterruptWithoutTemporaryFiles) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const fs::path video = fs::path(folder.Path()) / "long.mp4";
        ASSERT_TRUE(MakeTestVideo("h264", video, 30));
        const fs::path errors = fs::path(folder.Path()) / "stderr";
        Child child({Program(), "--from=0", "--every=0.04", "--to=30", video.string()},
                    Environment(false), errors);
        ASSERT_TRUE(child.Started());
        PollUntil([&] { return NamesIn(fs::path(folder.Path()) / "jpg").size() >= 3; }, 20s, 5ms);
        ASSERT_GE(NamesIn(fs::path(folder.Path()) / "jpg").size(), 3u);
        child.Signal(signal);
        EXPECT_EQ(child.Wait(20s), std::optional<int>(128 + signal));
        const std::vector<std::string> names = NamesIn(fs::path(folder.Path()) / "jpg");
        EXPECT_LT(names.size(), 751u);
        for (const std::string& name : names) {
            EXPECT_FALSE(name.starts_with(".")) << name;
        }
        EXPECT_NE(ReadAll(errors).find("sampling: stopped on request"), std::string::npos);
    }
}

struct BatchRow {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    size_t frames;
};

class SamplingCommandLineFace : public ::testing::TestWithParam<BatchRow> {};

// The batch face never needs a display.
TEST_P(SamplingCommandLineFace, ExitStatusAndFrames) {
    const BatchRow& row = GetParam();
    TempFolder folder;
    ASSERT_TRUE(MakeTestVideo("h264", fs::path(folder.Path()) / "videos" / "a.mp4", 3));
    ASSERT_TRUE(MakeTestVideo("rv20", fs::path(folder.Path()) / "videos" / "b.rm", 3));
    std::vector<std::string> arguments{Program()};
    for (const std::string& option : row.options) {
        std::string expanded = option;
        if (expanded.starts_with("@")) {
            expanded = (fs::path(folder.Path()) / expanded.substr(1)).string();
        }
        arguments.push_back(expanded);
    }
    Child child(arguments, Environment(false));
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(30s), std::optional<int>(row.exitCode));
    EXPECT_EQ(NamesIn(fs::path(folder.Path()) / "videos" / "jpg").size(), row.frames);
    if (row.frames == 6) {
        for (const int frame : {0, 100, 200}) {
            ExpectFrameShows(fs::path(folder.Path()) / "videos" / "jpg" / FrameName("b.rm", frame),
                             frame, 74);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SamplingCommandLineFace,
    ::testing::Values(
        BatchRow{"Folder", {"--from", "0", "--every", "1", "--to", "2", "@videos"}, 0, 6},
        BatchRow{
            "FilesWithJobs",
            {"--jobs", "2", "--from=0", "--every=1", "--to=2", "@videos/a.mp4", "@videos/b.rm"},
            0,
            6},
        BatchRow{"OneMissing",
                 {"--from", "0", "--every", "1", "--to", "2", "@videos/a.mp4", "@videos/none.avi"},
                 1,
                 3},
        BatchRow{"UsageError", {"--from", "0", "--every", "0", "--to", "2", "@videos"}, 2, 0},
        BatchRow{"Help", {"--help"}, 0, 0}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace tofra
