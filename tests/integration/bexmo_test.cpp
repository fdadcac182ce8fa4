// SPDX-License-Identifier: GPL-3.0-or-later
// The real bexmo under Xvfb and openbox with this test in its partners'
// place: the sampling dialog (a window for the messages and one whose text
// names the video) and the viewer (main window, video area, path carrier),
// on generated RealMedia files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/protocol.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "sampling/tests/test_videos.h"
#include "tests/support/viewer_stand_in.h"

namespace tofra {
namespace {

using namespace std::chrono_literals;
using testing::Near;
using testing::Rgb;
using testing::TopColourOfSecond;
namespace fs = std::filesystem;

struct Videos {
    Videos() {
        ok = testing::MakeTestVideo("rv20", Twelve(), 12) &&
             testing::MakeTestVideo("rv10", Four(), 4) &&
             testing::MakeTestVideo("rv20", Other(), 6);
    }
    fs::path Twelve() const { return fs::path(folder.Path()) / "twelve.rm"; }
    fs::path Four() const { return fs::path(folder.Path()) / "my videos" / "four s.rm"; }
    fs::path Other() const { return fs::path(folder.Path()) / "other.rm"; }
    testing::TempFolder folder;
    bool ok = false;
};

Videos* videos = nullptr;

class BexmoTest : public ::testing::Test, protected testing::ViewerStandIn {
  protected:
    static void SetUpTestSuite() { videos = new Videos; }
    static void TearDownTestSuite() {
        delete videos;
        videos = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(videos->ok) << "test videos could not be made";
        ASSERT_TRUE(OpenViewerWindows(300, 300));
    }

    void Start(const std::string& tail) {
        ASSERT_TRUE(StartHelper(testing::BinDir() + "/bexmo", tail));
    }

    // The index of the first message `number` (with wParam, lParam when given)
    // from index `from` on; -1 when none came in time.
    int WaitForMessage(uint32_t number, std::optional<std::pair<uint32_t, uint32_t>> params = {},
                       size_t from = 0, std::chrono::milliseconds limit = 15s) {
        int found = -1;
        WaitUntil(
            [&] {
                for (size_t i = from; i < m_received.size(); ++i) {
                    const x11::Message& m = m_received[i];
                    if (m.number == number &&
                        (!params || (m.wParam == params->first && m.lParam == params->second))) {
                        found = static_cast<int>(i);
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    void Send(uint32_t target, uint32_t number, uint32_t wParam, uint32_t lParam) {
        x11::PostMessage(*m_connection, target, number, wParam, lParam);
    }

    uint32_t ParentOf(uint32_t window) {
        xcb_connection_t* conn = m_connection->Raw();
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr);
        const uint32_t parent = reply ? reply->parent : 0;
        free(reply);
        return parent;
    }

    std::vector<x11::Message> All(uint32_t number, size_t from = 0) const {
        std::vector<x11::Message> found;
        for (size_t i = from; i < m_received.size(); ++i) {
            if (m_received[i].number == number) found.push_back(m_received[i]);
        }
        return found;
    }

    // The process ends within a few seconds, with exit code 0.
    void ExpectEndsCleanly() {
        const testing::Ending ending = EndOfHelper(10s);
        EXPECT_TRUE(ending.Exited(0)) << static_cast<int>(ending.how) << " " << ending.code;
    }

    bool Alive() { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

    // Presses a key in the visible window named exactly `name`.
    void KeyIn(const std::string& name, const char* key) {
        ASSERT_EQ(std::system(("xdotool search --sync --onlyvisible --name '^" + name +
                               "$' windowactivate --sync >/dev/null 2>&1")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(("xdotool key " + std::string(key)).c_str()), 0);
    }

    // The sampling dialog's side: the video's path in the carrier's text.
    std::vector<uint32_t> SampleOne(uint32_t bexmo, const fs::path& video, size_t& from) {
        x11::SetWindowText(*m_connection, m_carrier, video.string());
        Send(bexmo, WM_SAMPLE_VIDEO, m_carrier, 0);
        const int done = WaitForMessage(WM_SAMPLE_VIDEO_DONE, std::nullopt, from, 60s);
        std::vector<uint32_t> progress;
        if (done < 0) {
            ADD_FAILURE() << "no WM_SAMPLE_VIDEO_DONE for " << video;
            return progress;
        }
        for (size_t i = from; i < static_cast<size_t>(done); ++i) {
            if (m_received[i].number == WM_SAMPLE_PROGRESS)
                progress.push_back(m_received[i].wParam);
        }
        from = static_cast<size_t>(done) + 1;
        return progress;
    }
};

TEST_F(BexmoTest, SamplingWritesTheFramesOfTheirInstants) {
    Start(BuildBexmoSamplingCommandLine(5.0, 2.5, 10.0, m_viewer).tail);
    const int ready = WaitForMessage(WM_SAMPLER_READY);
    ASSERT_GE(ready, 0);
    const uint32_t bexmo = m_received[static_cast<size_t>(ready)].wParam;
    EXPECT_EQ(x11::WindowText(*m_connection, bexmo), std::optional<std::string>("Bexmo"));

    size_t from = 0;
    EXPECT_EQ(SampleOne(bexmo, videos->Twelve(), from), (std::vector<uint32_t>{500, 750, 1000}));
    const fs::path frames = fs::path(videos->folder.Path()) / "jpg";
    for (const int frame : {500, 750, 1000}) {
        testing::ExpectFrameShows(frames / testing::FrameName("twelve.rm", frame), frame, 299);
    }
    // The next video of the run, rv10, in a folder with a blank, shorter than
    // the start: the one frame at the start number shows its last picture.
    EXPECT_EQ(SampleOne(bexmo, videos->Four(), from), (std::vector<uint32_t>{500}));
    testing::ExpectFrameShows(
        videos->Four().parent_path() / "jpg" / testing::FrameName("four s.rm", 500), 500, 99);

    // Again over the first video: only the first frame is written again.
    const fs::path middle = frames / testing::FrameName("twelve.rm", 750);
    const auto before = fs::last_write_time(middle);
    EXPECT_EQ(SampleOne(bexmo, videos->Twelve(), from), (std::vector<uint32_t>{500}));
    EXPECT_EQ(fs::last_write_time(middle), before);

    Send(bexmo, WM_SAMPLER_QUIT, 0, 0);
    EXPECT_GE(WaitForMessage(WM_SAMPLER_QUIT, std::make_pair(0u, 0u), from), 0);
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, SamplingCancelledByTheBlankMark) {
    Start(BuildBexmoSamplingCommandLine(0.0, 0.4, 12.0, m_viewer).tail);
    const int ready = WaitForMessage(WM_SAMPLER_READY);
    ASSERT_GE(ready, 0);
    const uint32_t bexmo = m_received[static_cast<size_t>(ready)].wParam;
    const fs::path video = fs::path(videos->folder.Path()) / "cancel.rm";
    fs::copy_file(videos->Twelve(), video);
    x11::SetWindowText(*m_connection, m_carrier, video.string());
    Send(bexmo, WM_SAMPLE_VIDEO, m_carrier, 0);
    ASSERT_GE(WaitForMessage(WM_SAMPLE_PROGRESS), 0);
    x11::SetWindowText(*m_connection, m_carrier, " ");
    ASSERT_GE(WaitForMessage(WM_SAMPLER_QUIT, std::make_pair(0u, 0u)), 0);
    EXPECT_LT(All(WM_SAMPLE_PROGRESS).size(), 31u);
    EXPECT_TRUE(All(WM_SAMPLE_VIDEO_DONE).empty());
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, EmbeddedPlayDrawsInsideTheHost) {
    Start(BuildPlayCommandLine(HelperKind::BEXMO, videos->Twelve().string(), 500, m_viewer, m_host,
                               true)
              .tail);
    const int hello = WaitForMessage(WM_HELPER_HELLO);
    ASSERT_GE(hello, 0);
    const uint32_t dialog = m_received[static_cast<size_t>(hello)].wParam;
    EXPECT_NE(dialog, 0u);
    // The image window, then the start applied, then playing.
    const int image = WaitForMessage(WM_HELPER_HELLO, std::nullopt, static_cast<size_t>(hello) + 1);
    ASSERT_GE(image, 0);
    const uint32_t imageWindow = m_received[static_cast<size_t>(image)].lParam;
    EXPECT_NE(imageWindow, 0u);
    ASSERT_GT(WaitForMessage(WM_HELPER_HELLO, std::make_pair(0u, 0u)), image);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u)), 0);
    EXPECT_EQ(ParentOf(imageWindow), m_host);
    EXPECT_TRUE(Viewable(imageWindow));
    EXPECT_FALSE(Viewable(dialog)) << "embedded, the dialog stays hidden";

    // TIME on each position report, from the start, with the length.
    ASSERT_TRUE(WaitUntil([this] { return All(WM_HELPER_TIME).size() >= 3; }, 10s));
    EXPECT_GE(All(WM_HELPER_TIME).front().wParam, 500u);
    EXPECT_EQ(All(WM_HELPER_TIME).front().lParam, 1200u);

    // Keys go to the image window: Space pauses, and the picture in the host
    // is the one of the position it stopped at.
    Send(imageWindow, WM_KEYDOWN, vk::SPACE, 0);
    std::optional<uint32_t> still;
    std::optional<uint32_t> last;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<x11::Message> times = All(WM_HELPER_TIME);
            if (times.empty() || !Viewable(imageWindow)) return false;
            // The same position for a second: at rest.
            if (!last || *last != times.back().wParam) {
                last = times.back().wParam;
                since = std::chrono::steady_clock::now();
                return false;
            }
            if (std::chrono::steady_clock::now() - since < 1s) return false;
            still = last;
            return true;
        },
        10s));
    EXPECT_TRUE(
        Near(PixelOf(m_host, 320, 60), TopColourOfSecond(static_cast<int>(*still / 100)), 40))
        << "at " << *still;

    // Step back and forth with the keys of the bindings.
    const size_t from = m_received.size();
    Send(imageWindow, WM_KEYDOWN, vk::BACK, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto times = All(WM_HELPER_TIME, from);
            return !times.empty() && times.back().wParam + 10 <= *still;
        },
        10s));

    Send(dialog, WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_GE(WaitForMessage(WM_HELPER_RUNSTATE, std::make_pair(1u, 0u)), 0);
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, MissingFileIsReported) {
    const std::string missing = (fs::path(videos->folder.Path()) / "gone.rm").string();
    Start(BuildPlayCommandLine(HelperKind::BEXMO, missing, 0, m_viewer, m_host, true).tail);
    ASSERT_GE(WaitForMessage(WM_HELPER_HELLO), 0);
    // The box comes first, then the report.
    KeyIn("Bexmo", "Return");
    const int failed = WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 1u));
    ASSERT_GE(failed, 0);
    Send(m_received.front().wParam, WM_HELPER_RUNSTATE, 0, 0);
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, FullScreenSurvivesANewClip) {
    x11::SetWindowText(*m_connection, m_carrier, videos->Other().string());
    Start(BuildPlayCommandLine(HelperKind::BEXMO, videos->Twelve().string(), 100, m_viewer, m_host,
                               false)
              .tail);
    const int hello = WaitForMessage(WM_HELPER_HELLO);
    ASSERT_GE(hello, 0);
    const uint32_t dialog = m_received[static_cast<size_t>(hello)].wParam;
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u)), 0);
    EXPECT_TRUE(WaitUntil([&] { return Viewable(dialog); }, 5s));

    Send(dialog, WM_HELPER_DISPLAY, 2, 0);
    // The new clip while full screen: mpv's window is replaced inside it.
    size_t from = m_received.size();
    Send(dialog, WM_HELPER_NAVIGATE, 200, m_carrier);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u), from), 0);
    from = m_received.size();
    Send(dialog, WM_HELPER_DISPLAY, 1, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_DISPLAY, std::make_pair(3u, 0u), from), 0);
    EXPECT_TRUE(Alive());
    // Back into full screen and ended from there.
    Send(dialog, WM_HELPER_DISPLAY, 2, 0);
    Send(dialog, WM_HELPER_NAVIGATE, 300, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u), from + 1), 0);
    Send(dialog, WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_GE(WaitForMessage(WM_HELPER_RUNSTATE, std::make_pair(1u, 0u)), 0);
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, EmbeddingOutAndBackIn) {
    Start(BuildPlayCommandLine(HelperKind::BEXMO, videos->Twelve().string(), 0, m_viewer, m_host,
                               true)
              .tail);
    const int hello = WaitForMessage(WM_HELPER_HELLO);
    ASSERT_GE(hello, 0);
    const uint32_t dialog = m_received[static_cast<size_t>(hello)].wParam;
    const int image = WaitForMessage(WM_HELPER_HELLO, std::nullopt, static_cast<size_t>(hello) + 1);
    ASSERT_GE(image, 0);
    const uint32_t imageWindow = m_received[static_cast<size_t>(image)].lParam;
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u)), 0);

    // The viewer's detach: into the own window, shown at the clip's size.
    size_t from = m_received.size();
    Send(dialog, WM_HELPER_DISPLAY, 0, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_DISPLAY, std::make_pair(0u, 0u), from), 0);
    EXPECT_TRUE(WaitUntil([&] { return ParentOf(imageWindow) == dialog && Viewable(dialog); }, 5s));
    // End, forwarded by the viewer: back into the host.
    from = m_received.size();
    Send(imageWindow, WM_KEYDOWN, vk::END, 0);
    const int left = WaitForMessage(WM_HELPER_DISPLAY, std::make_pair(3u, 0u), from);
    ASSERT_GE(left, 0);
    EXPECT_GT(WaitForMessage(WM_HELPER_DISPLAY, std::make_pair(1u, 0u), from), left);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ParentOf(imageWindow) == m_host && Viewable(imageWindow) && !Viewable(dialog);
        },
        5s));
    Send(dialog, WM_HELPER_RUNSTATE, 0, 0);
    ExpectEndsCleanly();
}

TEST_F(BexmoTest, EndsWithTheViewerWindow) {
    Start(BuildPlayCommandLine(HelperKind::BEXMO, videos->Twelve().string(), 0, m_viewer, m_host,
                               true)
              .tail);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, std::make_pair(0u, 0u)), 0);
    xcb_destroy_window(m_connection->Raw(), m_viewer);
    m_connection->Flush();
    ExpectEndsCleanly();
}

TEST(BexmoCommandLine, HelpAndVersionNeedNoDisplay) {
    struct Row {
        const char* option;
        const char* starts;
    };
    for (const Row& row : {Row{"--help", "usage: bexmo"}, Row{"--version", "bexmo (Tofra) "}}) {
        SCOPED_TRACE(row.option);
        const std::string command =
            "env -u DISPLAY " + testing::Quoted(testing::BinDir() + "/bexmo") + " " + row.option;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_TRUE(output.starts_with(row.starts)) << output;
    }
}

}  // namespace
}  // namespace tofra
