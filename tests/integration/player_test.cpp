// SPDX-License-Identifier: GPL-3.0-or-later
// The real player under Xvfb and openbox, with this test in the viewer's
// place: its main window, its video area (the host) and its path carrier,
// speaking the protocol over the real message layer.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/command_line.h"
#include "common/frame_names.h"
#include "common/protocol.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"
#include "tests/support/test_video.h"
#include "tests/support/viewer_stand_in.h"
#include "tests/support/waiting.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Near;
using testing::Rgb;
using testing::TopColourOfSecond;

// The files whose clocks and seeks differ: sound before the first picture
// (MKV, AVI), a 10 s group of pictures with sound (TS), M2TS with sound, MPEG-2
// TS, and program streams at VCD and DVD size, whose first group is big
// enough for a seek to the start to land on the second. Each is looked at at
// the start, inside a group of pictures and near its end.
struct TableVideo {
    const char* file;
    const char* kind;
    const char* options;
    int seconds;
    const char* size;
    int gop;
    uint32_t positions[3];
};
constexpr TableVideo TABLE[] = {
    {"delayed.mkv", "h264-mkv", "--video-delay 0.54", 4, "160x128", 50, {0, 150, 390}},
    {"delayed.avi", "mpeg4", "--video-delay 0.54", 4, "160x128", 50, {0, 150, 390}},
    {"sound.ts", "h264-ts", "--audio", 4, "160x128", 50, {0, 150, 390}},
    {"gap.ts", "h264-ts", "--audio", 12, "160x128", 250, {0, 600, 1190}},
    {"sound.m2ts", "h264-m2ts", "--audio", 4, "160x128", 50, {0, 150, 390}},
    {"mpeg2.ts", "mpeg2-ts", "", 4, "160x128", 50, {0, 150, 390}},
    {"vcd.mpg", "mpeg1", "", 4, "640x480", 12, {0, 170, 390}},
    {"dvd.mpg", "mpeg2", "", 4, "640x480", 15, {0, 150, 390}},
};

// The test videos (see tests/support/test_video.h), 25 frames a second.
class Videos {
  public:
    Videos() {
        // With sound where playback is watched: a sound output is probed
        // then, which the sanitizer build must survive.
        ok = testing::MakeTestVideo("h264", Clip(), 4, "160x128", 25, "--audio") &&
             testing::MakeTestVideo("h264", Other(), 3, "160x128", 25) &&
             testing::MakeTestVideo("h264", Long(), 10, "160x128", 25) &&
             testing::MakeTestVideo("audio", Audio(), 3) &&
             testing::MakeTestVideo("m2v", Raw(), 3, "160x128", 25) &&
             testing::MakeTestVideo("mpeg1", Program(), 3, "160x128", 25) &&
             testing::MakeTestVideo("h264", Coloured(), 6, "480x360", 150, "--first-second 1");
        for (const TableVideo& video : TABLE) {
            ok = ok && testing::MakeTestVideo(video.kind, Table(video), video.seconds, video.size,
                                              video.gop, video.options);
        }
    }
    std::string Clip() const { return folder.Join("clip one.mp4"); }
    std::string Other() const { return folder.Join("other.mp4"); }
    std::string Long() const { return folder.Join("long.mp4"); }
    std::string Audio() const { return folder.Join("tone.mpg"); }
    std::string Raw() const { return folder.Join("raw.m2v"); }
    std::string Program() const { return folder.Join("program.mpg"); }
    // Its first picture is not black (it shows second 1's red), so that it
    // tells from an empty window.
    std::string Coloured() const { return folder.Join("coloured.mp4"); }
    std::string Table(const TableVideo& video) const { return folder.Join(video.file); }
    std::string Frames() const { return folder.Join("jpg"); }
    testing::TempFolder folder;
    bool ok = false;
};

Videos* videos = nullptr;

// The colour of the top half at a position in hundredths.
Rgb SecondColour(int hundredths) { return TopColourOfSecond(hundredths / 100); }

// A position shows the last frame that starts at or before it, as the media
// detector decodes it: 25 frames a second, so hundredths that are multiples
// of 4.
uint32_t FrameAt(uint32_t hundredths) { return hundredths / 4 * 4; }

class PlayerTest : public ::testing::Test, protected testing::ViewerStandIn {
  protected:
    static void SetUpTestSuite() { videos = new Videos; }
    static void TearDownTestSuite() {
        delete videos;
        videos = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(videos->ok) << "test videos could not be made";
        ASSERT_TRUE(OpenViewerWindows(0, 0));
    }

    void StartPlayer(const std::string& path, int position, bool embedded) {
        const CommandLine line =
            BuildPlayCommandLine(HelperKind::PLAYER, path, position, m_viewer, m_host, embedded);
        ASSERT_TRUE(StartHelper(testing::BinDir() + "/" + line.program, line.tail));
    }

    // Waits for a message from the player after index `from`; returns its
    // index or -1.
    int WaitForMessage(uint32_t number, std::function<bool(const x11::Message&)> match = {},
                       size_t from = 0, std::chrono::milliseconds limit = 10s) {
        int found = -1;
        WaitUntil(
            [&] {
                for (size_t i = from; i < m_received.size(); ++i) {
                    if (m_received[i].number == number && (!match || match(m_received[i]))) {
                        found = static_cast<int>(i);
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    // Matches a message carrying exactly (wParam, lParam).
    static std::function<bool(const x11::Message&)> With(uint32_t wParam, uint32_t lParam) {
        return [=](const x11::Message& message) {
            return message.wParam == wParam && message.lParam == lParam;
        };
    }

    void Send(uint32_t number, uint32_t wParam, uint32_t lParam) {
        x11::PostMessage(*m_connection, m_player, number, wParam, lParam);
    }

    // Waits for the first HELLO from message `from` on, which names the
    // player's window; returns the message's index or -1.
    int WaitForHello(size_t from = 0) {
        const int hello = WaitForMessage(
            WM_HELPER_HELLO, [](const x11::Message& m) { return m.wParam != 0; }, from);
        if (hello >= 0) m_player = m_received[static_cast<size_t>(hello)].wParam;
        return hello;
    }

    // Started at `position`, announced and playing. Only this player's
    // messages count: an earlier player's window is gone.
    void StartAndWaitForPlay(const std::string& path, int position, bool embedded) {
        const size_t from = m_received.size();
        StartPlayer(path, position, embedded);
        const int hello = WaitForHello(from);
        ASSERT_GE(hello, 0);
        ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), static_cast<size_t>(hello)), 0);
    }

    std::vector<uint32_t> Children(uint32_t window) {
        xcb_connection_t* conn = m_connection->Raw();
        std::vector<uint32_t> children;
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr);
        if (!reply) return children;
        const xcb_window_t* list = xcb_query_tree_children(reply);
        children.assign(list, list + xcb_query_tree_children_length(reply));
        free(reply);
        return children;
    }

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry GeometryOf(uint32_t window) {
        xcb_connection_t* conn = m_connection->Raw();
        Geometry geometry;
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
        if (reply) geometry = {reply->x, reply->y, reply->width, reply->height};
        free(reply);
        return geometry;
    }

    // The TIME messages received from index `from` on.
    std::vector<x11::Message> Times(size_t from) {
        std::vector<x11::Message> times;
        for (size_t i = from; i < m_received.size(); ++i) {
            if (m_received[i].number == WM_HELPER_TIME) times.push_back(m_received[i]);
        }
        return times;
    }

    // Answers the player's message box (question or warning) with a key.
    void AnswerQuestion(const char* key) {
        // Activating fails while the window manager has not yet taken the new
        // box on (a loaded machine): tried again until the box is active.
        ASSERT_TRUE(WaitUntil(
            [] {
                return std::system(
                           "xdotool search --onlyvisible --name '^Tofra Player$' "
                           "windowactivate --sync >/dev/null 2>&1") == 0;
            },
            20s))
            << "no message box to answer";
        ASSERT_EQ(std::system(("xdotool key " + std::string(key)).c_str()), 0);
        // Gone before the next question, which the search would otherwise
        // take for this one.
        ASSERT_TRUE(WaitUntil(
            [] {
                return std::system(
                           "xdotool search --onlyvisible --name '^Tofra Player$' "
                           ">/dev/null 2>&1") != 0;
            },
            10s))
            << "the message box stays";
    }

    // The player process ends within a few seconds, with exit code 0.
    void ExpectPlayerEndsCleanly() { EXPECT_TRUE(EndOfHelper(5s).Exited(0)); }

    // Tells the player to quit: RUNSTATE (0) comes back and the process ends.
    void QuitPlayer() {
        const size_t from = m_received.size();
        Send(WM_HELPER_RUNSTATE, 0, 0);
        EXPECT_GE(WaitForMessage(WM_HELPER_RUNSTATE, With(0, 0), from, 5s), 0);
        ExpectPlayerEndsCleanly();
    }

    // The frame files written for the video named `videoName`.
    std::vector<fs::path> FramesOf(const std::string& videoName) {
        std::vector<fs::path> frames;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(videos->Frames(), error)) {
            if (entry.path().filename().string().starts_with(videoName + ".")) {
                frames.push_back(entry.path());
            }
        }
        return frames;
    }

    // The position once the player has come to rest: the first of two TIME
    // messages in a row after index `from` that carry the same position.
    std::optional<uint32_t> WaitForStill(size_t from) {
        std::optional<uint32_t> still;
        WaitUntil(
            [&] {
                const std::vector<x11::Message> times = Times(from);
                for (size_t i = 1; i < times.size(); ++i) {
                    if (times[i].wParam == times[i - 1].wParam) {
                        still = times[i].wParam;
                        return true;
                    }
                }
                return false;
            },
            5s);
        return still;
    }

    // The position in the player's caption once it has come to rest. The
    // caption is rewritten every 200 ms but only when it changes, so no event
    // tells a repeated position: at rest is unchanged over five of those.
    std::optional<double> WaitForStillCaption() {
        std::string last;
        auto lastChange = std::chrono::steady_clock::now();
        std::optional<double> still;
        WaitUntil(
            [&] {
                const std::string caption = x11::WindowText(*m_connection, m_player).value_or("");
                const auto now = std::chrono::steady_clock::now();
                if (caption != last) {
                    last = caption;
                    lastChange = now;
                    return false;
                }
                // Before its first position the window has its plain title.
                if (caption.find('/') == std::string::npos || now - lastChange < 1s) return false;
                still = std::strtod(caption.c_str(), nullptr);
                return true;
            },
            10s);
        return still;
    }

    // The first position after index `from` that is not `old`.
    std::optional<uint32_t> WaitForMove(size_t from, uint32_t old) {
        std::optional<uint32_t> moved;
        WaitUntil(
            [&] {
                for (const x11::Message& time : Times(from)) {
                    if (time.wParam != old) {
                        moved = time.wParam;
                        return true;
                    }
                }
                return false;
            },
            5s);
        return moved;
    }

    uint32_t m_player = 0;
};

TEST_F(PlayerTest, EmbeddedPlaybackFollowsTheViewer) {
    StartPlayer(videos->Clip(), 150, true);
    const int hello = WaitForHello();
    ASSERT_GE(hello, 0);
    const int shown = WaitForMessage(WM_HELPER_HELLO, With(0, 0));
    ASSERT_GT(shown, hello);
    ASSERT_GT(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0)), shown);

    // TIME every 200 ms, advancing from the start position (once the start's
    // seek is done, which a slow build takes a while for), with the length.
    ASSERT_TRUE(WaitUntil(
        [this] {
            const std::vector<x11::Message> times = Times(0);
            return times.size() >= 4 && times.back().wParam > times.front().wParam;
        },
        10s))
        << "playback advances";
    const std::vector<x11::Message> times = Times(0);
    EXPECT_GE(times.front().wParam, 148u);
    EXPECT_LT(times.front().wParam, 200u);
    for (const x11::Message& time : times) EXPECT_EQ(time.lParam, 400u);

    // The video's pixels are inside the host window: 160×128 fitted into
    // 640×360 is 450×360 in the middle; the top half shows the second's colour.
    Send(WM_HELPER_STOP, 0, 0);
    const std::optional<uint32_t> stillAt = WaitForStill(m_received.size());
    ASSERT_TRUE(stillAt.has_value());
    const uint32_t stopped = *stillAt;
    ASSERT_EQ(Children(m_host).size(), 1u);
    EXPECT_TRUE(Near(PixelOf(m_host, 320, 60), SecondColour(static_cast<int>(stopped)), 40))
        << "at " << stopped;
    EXPECT_TRUE(Near(PixelOf(m_host, 40, 60), {0, 0, 0}, 10)) << "the pillarbox is black";
    // Paused: the position stays.
    const size_t before = m_received.size();
    ASSERT_TRUE(WaitUntil([&] { return Times(before).size() >= 2; }, 5s));
    EXPECT_EQ(Times(before).back().wParam, stopped);

    // A jump in the same video plays from there and is answered.
    size_t from = m_received.size();
    Send(WM_HELPER_NAVIGATE, 250, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), from), 0);
    ASSERT_TRUE(WaitUntil([&] { return Times(from).size() >= 3; }, 5s));
    EXPECT_GE(Times(from).back().wParam, 248u);
    EXPECT_LT(Times(from).front().wParam, 300u);

    // Mute toggles without disturbing playback.
    Send(WM_HELPER_MUTE, 0, 0);
    Send(WM_HELPER_MUTE, 0, 0);

    QuitPlayer();
}

TEST_F(PlayerTest, TheFirstPictureOnScreenIsTheOneAtTheStart) {
    // Started at 3.00 s, 75 frames into its only group of pictures: the
    // window may be empty (black, or the host's grey) until the picture at
    // 3.00 s shows, never the video's first picture or any other before it.
    const Rgb atStart = SecondColour(300 + 100);  // the video starts at second 1
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        const size_t from = m_received.size();
        StartPlayer(videos->Coloured(), 300, embedded);
        ASSERT_GE(WaitForHello(from), 0);
        // The top half's middle, where the colour of the second is.
        const uint32_t window = embedded ? m_host : m_player;
        std::vector<Rgb> wrong;
        // Looked at often: a wrong picture may show for a few frames only.
        ASSERT_TRUE(testing::PollUntil(
            [&] {
                Pump();
                const Geometry geometry = GeometryOf(window);
                const Rgb pixel = PixelOf(window, geometry.width / 2, geometry.height / 4);
                if (pixel.red < 0 || Near(pixel, {0, 0, 0}, 40) ||
                    (embedded && Near(pixel, {0x80, 0x80, 0x80}, 40))) {
                    return false;
                }
                if (Near(pixel, atStart, 60)) return true;
                wrong.push_back(pixel);
                return false;
            },
            10s, 1ms))
            << "the picture at the start never showed";
        for (const Rgb& pixel : wrong) {
            ADD_FAILURE() << "shown before the start picture: " << pixel.red << "," << pixel.green
                          << "," << pixel.blue;
        }
        QuitPlayer();
    }
}

TEST_F(PlayerTest, NavigateOpensAnotherFileThroughTheCarrier) {
    StartAndWaitForPlay(videos->Clip(), 0, true);
    // Another file through the carrier window's text.
    x11::SetWindowText(*m_connection, m_carrier, videos->Other());
    size_t from = m_received.size();
    Send(WM_HELPER_NAVIGATE, 100, m_carrier);
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), from), 0);
    ASSERT_TRUE(WaitUntil([&] { return Times(from).size() >= 3; }, 5s));
    EXPECT_EQ(Times(from).back().lParam, 300u);
    EXPECT_GE(Times(from).front().wParam, 100u);
    EXPECT_LT(Times(from).front().wParam, 150u);

    QuitPlayer();
}

TEST_F(PlayerTest, DisplayModesMoveTheVideoContainer) {
    StartAndWaitForPlay(videos->Long(), 250, true);
    ASSERT_TRUE(WaitUntil([this] { return Children(m_host).size() == 1; }, 5s));
    const uint32_t container = Children(m_host).front();

    // End: into the player's own window at native size, and back.
    size_t from = m_received.size();
    Send(WM_KEYDOWN, vk::END, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_DISPLAY, With(0, 0), from), 0);
    ASSERT_TRUE(WaitUntil([&] { return Children(m_host).empty() && Viewable(m_player); }, 5s));
    EXPECT_EQ(GeometryOf(m_player).width, 160);
    EXPECT_EQ(GeometryOf(m_player).height, 128);
    from = m_received.size();
    Send(WM_KEYDOWN, vk::END, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_DISPLAY, With(1, 0), from), 0);
    ASSERT_TRUE(WaitUntil([&] { return Children(m_host).size() == 1 && !Viewable(m_player); }, 5s));
    EXPECT_EQ(GeometryOf(container).width, 640);

    // The host's size is followed, and DISPLAY 1 fits it again.
    const uint32_t size[] = {320, 180};
    xcb_configure_window(m_connection->Raw(), m_host,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    m_connection->Flush();
    Send(WM_HELPER_DISPLAY, 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(container).width == 320; }, 5s));
    EXPECT_EQ(GeometryOf(container).height, 180);

    // DISPLAY 2: full screen covers the screen; Escape returns to the host.
    Send(WM_HELPER_DISPLAY, 2, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return Children(m_host).empty() && GeometryOf(container).width == 1280; }, 5s));
    EXPECT_EQ(GeometryOf(container).height, 1024);
    // The video's aspect is the screen's: once drawn, its top half, in a
    // second's colour (green or later), reaches both top corners.
    const uint32_t root = m_connection->Root();
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (const Rgb corner : {PixelOf(root, 4, 4), PixelOf(root, 1275, 4)}) {
                if (std::max({corner.red, corner.green, corner.blue}) <= 200) return false;
            }
            return true;
        },
        5s))
        << "the video fills the screen";
    from = m_received.size();
    Send(WM_KEYDOWN, vk::ESCAPE, 0);
    ASSERT_GE(WaitForMessage(WM_HELPER_DISPLAY, With(3, 0), from), 0);
    ASSERT_TRUE(WaitUntil([&] { return Children(m_host).size() == 1; }, 5s));
    EXPECT_EQ(GeometryOf(container).width, 320);

    // DISPLAY 0: the viewer detaches the video into the player's window.
    Send(WM_HELPER_DISPLAY, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Children(m_host).empty() && Viewable(m_player); }, 5s));
    EXPECT_EQ(GeometryOf(container).width, 160);
}

TEST_F(PlayerTest, MouseOnTheEmbeddedVideoStepsAndDrags) {
    StartAndWaitForPlay(videos->Long(), 200, true);
    Send(WM_HELPER_STOP, 0, 0);
    const std::optional<uint32_t> paused = WaitForStill(m_received.size());
    ASSERT_TRUE(paused.has_value());

    // The pointer over the video in the host: x + 10, y + 40 inside the viewer.
    const std::string move = "xdotool mousemove --window " + std::to_string(m_host) + " 320 180";
    ASSERT_EQ(std::system(move.c_str()), 0);
    size_t from = m_received.size();
    ASSERT_EQ(std::system("xdotool click 3"), 0);
    ASSERT_TRUE(WaitForMove(from, *paused).has_value())
        << "a right click steps 0.1 s from " << *paused;
    size_t moved = from;
    while (m_received[moved].number != WM_HELPER_TIME || m_received[moved].wParam == *paused) {
        ++moved;
    }
    // Where it comes to rest: a slow build may report the start's target as
    // the rest before the start's seek is done, so within a frame.
    const std::optional<uint32_t> stepped = WaitForStill(moved);
    ASSERT_TRUE(stepped.has_value());
    EXPECT_NEAR(*stepped, FrameAt(*paused + 10), 4) << "a right click steps 0.1 s from " << *paused;

    // A drag of 12 pixels to the right jumps 12 s: past the end, it stops
    // there, on the last frame (9.96 s).
    from = m_received.size();
    ASSERT_EQ(std::system("xdotool mousedown 1 mousemove_relative 12 0 mouseup 1"), 0);
    EXPECT_GE(WaitForMessage(WM_HELPER_TIME, With(996, 1000), from), 0) << [&] {
        std::string seen;
        for (const x11::Message& time : Times(from))
            seen += std::to_string(time.wParam) + "/" + std::to_string(time.lParam) + " ";
        return seen;
    }();
}

TEST_F(PlayerTest, StepsInAProgramStreamCrossItsKeyframes) {
    // MPEG program streams seek imprecisely and their groups of pictures are
    // open: steps next to the keyframe at 1 s once stuck or jumped.
    StartAndWaitForPlay(videos->Program(), 80, true);
    Send(WM_HELPER_STOP, 0, 0);
    std::optional<uint32_t> at = WaitForStill(m_received.size());
    ASSERT_TRUE(at.has_value());
    const struct {
        const char* name;
        uint32_t key;
        int delta;
    } steps[] = {{"forward", vk::RETURN, 10}, {"forward", vk::RETURN, 10},
                 {"forward", vk::RETURN, 10}, {"back", vk::BACK, -10},
                 {"back", vk::BACK, -10},     {"back", vk::BACK, -10}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " from " + std::to_string(*at));
        const size_t from = m_received.size();
        Send(WM_KEYDOWN, step.key, 0);
        const uint32_t target = FrameAt(static_cast<uint32_t>(static_cast<int>(*at) + step.delta));
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<x11::Message> times = Times(from);
                return times.size() >= 2 && times.back().wParam == times[times.size() - 2].wParam &&
                       times.back().wParam != *at;
            },
            5s));
        at = Times(from).back().wParam;
        EXPECT_NEAR(*at, target, 4);
    }
    QuitPlayer();
}

TEST_F(PlayerTest, KeysInTheOwnWindowAndTheCaption) {
    StartAndWaitForPlay(videos->Long(), 300, false);
    ASSERT_TRUE(WaitUntil([&] { return Viewable(m_player); }, 5s));
    ASSERT_EQ(std::system(("xdotool windowactivate --sync " + std::to_string(m_player) +
                           " key space >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::optional<double> still = WaitForStillCaption();
    ASSERT_TRUE(still.has_value()) << "space pauses";
    const double paused = *still;
    const std::string caption = x11::WindowText(*m_connection, m_player).value_or("");
    const std::string suffix = "/10.00 " + videos->Long();
    ASSERT_GT(caption.size(), suffix.size()) << caption;
    EXPECT_EQ(caption.substr(caption.size() - suffix.size()), suffix);
    EXPECT_GE(paused, 3.0);
    EXPECT_LT(paused, 4.0);
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    // While the seek is under way the caption shows its target, not yet the
    // frame it lands on.
    const uint32_t target = static_cast<uint32_t>(std::lround(paused * 100)) + 10;
    double stepped = paused;
    WaitUntil(
        [&] {
            stepped =
                std::strtod(x11::WindowText(*m_connection, m_player).value_or("").c_str(), nullptr);
            return std::abs(stepped * 100 - FrameAt(target)) <= 1.0;
        },
        5s);
    EXPECT_NEAR(stepped * 100, FrameAt(target), 1.0) << "Return steps 0.1 s from " << paused;
}

TEST_F(PlayerTest, TheEndOfAnEmbeddedVideoIsReported) {
    StartAndWaitForPlay(videos->Other(), 250, true);
    EXPECT_GE(WaitForMessage(WM_HELPER_STOP, With(0, 0), 0, 5s), 0);
}

TEST_F(PlayerTest, AFileThatCannotBePlayedIsReported) {
    const std::string bogus = videos->folder.Join("bogus.avi");
    FILE* file = std::fopen(bogus.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a video at all", file);
    std::fclose(file);
    StartPlayer(bogus, 0, true);
    ASSERT_GE(WaitForHello(), 0);
    // The box comes first, then the report; the viewer then closes the player.
    AnswerQuestion("Return");
    ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 1)), 0);
    Send(WM_HELPER_RUNSTATE, 0, 0);
    ExpectPlayerEndsCleanly();
    fs::remove(bogus);
}

TEST_F(PlayerTest, AudioOnlyFileGetsTheSmallWindow) {
    StartAndWaitForPlay(videos->Audio(), 0, false);
    ASSERT_TRUE(WaitUntil([&] { return Viewable(m_player); }, 5s));
    EXPECT_EQ(GeometryOf(m_player).width, 240);
    EXPECT_EQ(GeometryOf(m_player).height, 120);
    // Probing for an audio output that is not there (no sound server here)
    // must not end the player badly either.
    QuitPlayer();
}

TEST_F(PlayerTest, CaptureWritesTheFrameAtThePosition) {
    StartAndWaitForPlay(videos->Clip(), 150, false);
    Send(WM_HELPER_STOP, 0, 0);
    const std::optional<double> still = WaitForStillCaption();
    ASSERT_TRUE(still.has_value()) << "STOP pauses";
    size_t from = m_received.size();
    Send(WM_HELPER_CAPTURE, 0, 0);
    AnswerQuestion("Return");
    ASSERT_GE(WaitForMessage(WM_HELPER_FRAME_SAVED, {}, from), 0);
    const std::vector<fs::path> frames = FramesOf("clip one.mp4");
    ASSERT_EQ(frames.size(), 1u);
    const std::string name = frames.front().string();
    const size_t prefix = FramePrefixLength(name);
    ASSERT_GT(prefix, 0u);
    const std::optional<FrameVideo> video = VideoOfFrame(name, prefix);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoPath, videos->Clip());
    EXPECT_GE(video->position, 148);  // the picture shown at 1.50 starts at 1.48
    EXPECT_LT(video->position, 200);
    EXPECT_NEAR(video->position, *still * 100, 1.0) << "the frame where playback rests";
    const std::optional<testing::DecodedJpeg> picture = testing::ReadJpeg(name);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 160);
    ASSERT_EQ(picture->height, 128);
    EXPECT_TRUE(Near(picture->At(80, 30), SecondColour(video->position), 40));
    // The frame within the second, as the bottom half's grey tells it.
    const int frame = (video->position % 100) / 4;
    EXPECT_NEAR(picture->At(80, 100).red, testing::BottomGreyOfFrame(frame), 14);

    // The same position again leaves the file alone and still reports.
    const auto written = fs::last_write_time(name);
    from = m_received.size();
    Send(WM_HELPER_CAPTURE, 0, 0);
    AnswerQuestion("Return");
    ASSERT_GE(WaitForMessage(WM_HELPER_FRAME_SAVED, {}, from), 0);
    EXPECT_EQ(fs::last_write_time(name), written);

    // No: nothing is written and nothing reported.
    Send(WM_KEYDOWN, vk::RETURN, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    from = m_received.size();
    Send(WM_KEYDOWN, vk::Function(4), 0);
    AnswerQuestion("Escape");
    EXPECT_EQ(WaitForMessage(WM_HELPER_FRAME_SAVED, {}, from, 1s), -1);
    fs::remove_all(videos->Frames());
}

// Which frame a picture is, by its colours: the second's colour (mod 8) and
// the grey of the frame within it.
int FrameOfPicture(const Rgb& top, const Rgb& bottom) {
    const int second =
        (top.red > 128 ? 1 : 0) | (top.green > 128 ? 2 : 0) | (top.blue > 128 ? 4 : 0);
    return second * testing::TEST_VIDEO_FPS + (bottom.green + 5) / 10;
}

// The frame a JPEG file holds; -1 when there is none.
int FrameOfJpeg(const std::string& path) {
    const std::optional<testing::DecodedJpeg> picture = testing::ReadJpeg(path);
    if (!picture) return -1;
    return FrameOfPicture(picture->At(picture->width / 2, picture->height / 4),
                          picture->At(picture->width / 2, picture->height * 3 / 4));
}

// At the start, inside a group of pictures and near the end: the picture of
// frame N that `sampling` writes, the picture the player shows at N and the
// picture it captures there are one frame. One player per file, started at 0,
// is sent each position in turn.
TEST_F(PlayerTest, ShowsAndCapturesThePictureSamplingWritesForAPosition) {
    const fs::path sampled = videos->folder.Join("sampled");
    fs::create_directories(sampled);
    for (const TableVideo& video : TABLE) {
        SCOPED_TRACE(video.file);
        const std::string path = videos->Table(video);
        const std::string copy = (sampled / video.file).string();
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        StartAndWaitForPlay(path, 0, true);
        for (const uint32_t position : video.positions) {
            SCOPED_TRACE("at " + std::to_string(position));
            size_t from = m_received.size();
            Send(WM_HELPER_NAVIGATE, position, 0);
            Send(WM_HELPER_STOP, 0, 0);
            // Answered once the jump is under way; while it is, TIME tells the
            // position asked for, then the frame it rests on.
            const int answer = WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), from);
            ASSERT_GE(answer, 0);
            const uint32_t n = FrameAt(position);
            const bool rests = WaitUntil(
                [&] {
                    const std::vector<x11::Message> times = Times(static_cast<size_t>(answer) + 1);
                    return times.size() >= 2 && times.back().wParam == n &&
                           times[times.size() - 2].wParam == n;
                },
                10s);
            ASSERT_TRUE(rests) << "rests on the frame shown at the position, " << n << [&] {
                std::string seen = "; TIME:";
                for (const x11::Message& time : Times(static_cast<size_t>(answer) + 1))
                    seen += " " + std::to_string(time.wParam);
                return seen;
            }();
            const int expected = static_cast<int>(n) / 4 % 200;
            // At rest, the picture is drawn a little later.
            int shown = -1;
            int firstShown = -1;
            WaitUntil(
                [&] {
                    shown = FrameOfPicture(PixelOf(m_host, 320, 90), PixelOf(m_host, 320, 270));
                    if (firstShown < 0) firstShown = shown;
                    return shown == expected;
                },
                10s);

            from = m_received.size();
            Send(WM_HELPER_CAPTURE, 0, 0);
            AnswerQuestion("Return");
            ASSERT_GE(WaitForMessage(WM_HELPER_FRAME_SAVED, {}, from), 0);
            const int captured = FrameOfJpeg(FrameFileNameOf(path, static_cast<Hundredths>(n)));

            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.2f", n / 100.0);
            const testing::ProgramResult sampling =
                testing::RunProgram({testing::BinDir() + "/sampling", "--from", seconds, "--every",
                                     "1", "--to", seconds, copy},
                                    {}, 60s);
            ASSERT_EQ(sampling.exitCode, std::optional<int>(0)) << sampling.err;
            const int sampledFrame = FrameOfJpeg(FrameFileNameOf(copy, static_cast<Hundredths>(n)));
            EXPECT_EQ(sampledFrame, expected);
            EXPECT_EQ(shown, sampledFrame) << "shown (at rest first " << firstShown << ")";
            EXPECT_EQ(captured, sampledFrame) << "captured";
            std::printf("frame table: %s N=%u sampled=%d shown=%d captured=%d\n", video.file, n,
                        sampledFrame, shown, captured);
        }
        QuitPlayer();
        fs::remove_all(videos->Frames());
    }
}

TEST_F(PlayerTest, NotSeekableCaptureIsTheWindowsPicture) {
    StartAndWaitForPlay(videos->Raw(), 0, true);
    ASSERT_TRUE(WaitUntil([this] { return !Times(0).empty(); }, 5s));
    EXPECT_NE(Times(0).back().wParam & NOT_SEEKABLE_FLAG, 0u);
    Send(WM_HELPER_STOP, 0, 0);
    ASSERT_TRUE(WaitForStill(m_received.size()).has_value());
    const size_t from = m_received.size();
    Send(WM_HELPER_CAPTURE, 0, 0);
    AnswerQuestion("Return");
    ASSERT_GE(WaitForMessage(WM_HELPER_FRAME_SAVED, {}, from), 0);
    const std::vector<fs::path> frames = FramesOf("raw.m2v");
    ASSERT_EQ(frames.size(), 1u);
    const std::optional<testing::DecodedJpeg> picture = testing::ReadJpeg(frames.front().string());
    ASSERT_TRUE(picture);
    // The host's size, with the black bars the window shows.
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 360);
    EXPECT_TRUE(Near(picture->At(20, 100), {0, 0, 0}, 12));
    EXPECT_TRUE(Near(picture->At(320, 60), PixelOf(m_host, 320, 60), 40));
    fs::remove_all(videos->Frames());
}

TEST_F(PlayerTest, AnotherVideoWhileInFullScreenKeepsThePlayerAlive) {
    // The wheel or Delete in the full-screen player, answered by the viewer
    // with the next video: closing the media while mpv's window is in the
    // full-screen window must not end the player.
    for (const bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        StartAndWaitForPlay(videos->Clip(), 0, embedded);
        const uint32_t parent = embedded ? m_host : m_player;
        ASSERT_TRUE(WaitUntil([&] { return Children(parent).size() == 1; }, 5s));
        const uint32_t container = Children(parent).front();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            Send(WM_HELPER_DISPLAY, 2, 0);
            ASSERT_TRUE(WaitUntil(
                [&] { return Children(parent).empty() && GeometryOf(container).width == 1280; },
                5s))
                << "full screen";
            x11::SetWindowText(*m_connection, m_carrier,
                               round % 2 == 0 ? videos->Other() : videos->Clip());
            const size_t from = m_received.size();
            Send(WM_HELPER_NAVIGATE, 100, m_carrier);
            ASSERT_GE(WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), from), 0);
            if (embedded) {
                ASSERT_TRUE(WaitUntil([&] { return Times(from).size() >= 2; }, 5s)) << "plays on";
            }
        }
        if (embedded) {
            EXPECT_EQ(Children(m_host).size(), 1u) << "back in the host";
        }
        QuitPlayer();
        m_received.clear();
    }
}

TEST_F(PlayerTest, ErrorBoxesComeOneAtATimeAndTheLatestNavigateWins) {
    StartAndWaitForPlay(videos->Clip(), 0, true);
    // Twelve quick NAVIGATEs alternating a missing and a good file, each with
    // a carrier of its own; the last names the long video.
    std::vector<uint32_t> carriers;
    for (int i = 0; i < 12; ++i) {
        carriers.push_back(x11::CreateHiddenWindow(*m_connection, "TofraCarrier"));
        const std::string path = i % 2 == 0 ? videos->folder.Join("missing.mp4")
                                 : i == 11  ? videos->Long()
                                            : videos->Other();
        x11::SetWindowText(*m_connection, carriers.back(), path);
    }
    const size_t from = m_received.size();
    for (const uint32_t carrier : carriers) Send(WM_HELPER_NAVIGATE, 0, carrier);
    const auto boxes = [] {
        FILE* list = popen("xdotool search --onlyvisible --name '^Tofra Player$' 2>/dev/null", "r");
        int lines = 0;
        char line[64];
        while (list != nullptr && std::fgets(line, sizeof line, list) != nullptr) ++lines;
        if (list != nullptr) pclose(list);
        return lines;
    };
    ASSERT_TRUE(WaitUntil([&] { return boxes() >= 1; }, 10s));
    // The other eleven reach the player while its box is up; none opens another.
    for (int look = 0; look < 10; ++look) EXPECT_EQ(boxes(), 1);
    AnswerQuestion("Return");
    const int played = WaitForMessage(WM_HELPER_NAVIGATE, With(0, 0), from);
    ASSERT_GE(played, 0);
    ASSERT_TRUE(WaitUntil([&] { return Times(static_cast<size_t>(played)).size() >= 2; }, 5s));
    EXPECT_EQ(Times(static_cast<size_t>(played)).back().lParam, 1000u) << "the long video plays";
    int refused = 0;
    for (size_t i = from; i < m_received.size(); ++i) {
        const x11::Message& message = m_received[i];
        if (message.number == WM_HELPER_NAVIGATE && message.wParam == 0 && message.lParam == 1) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(boxes(), 0);
    QuitPlayer();
}

TEST_F(PlayerTest, PlayerEndsWithTheViewerWindow) {
    StartAndWaitForPlay(videos->Clip(), 0, true);
    xcb_destroy_window(m_connection->Raw(), m_viewer);
    m_connection->Flush();
    ExpectPlayerEndsCleanly();
}

}  // namespace
}  // namespace tofra
