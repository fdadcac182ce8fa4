// SPDX-License-Identifier: GPL-3.0-or-later
// The helper video's state machine against a recording main window: the play
// command, the helpers' messages, the buttons' video meanings and the window
// events, as tables of message exchanges.
#include "viewer/core/helper_video.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/protocol.h"
#include "tests/support/temp_folder.h"
#include "viewer/core/video_lookup.h"

namespace tofra {
namespace {

constexpr WindowId VIEWER = 0x100001;
constexpr WindowId AREA = 0x100002;
constexpr WindowId CARRIER = 0x100003;
constexpr WindowId PLAYER_WINDOW = 0x200001;
constexpr WindowId BEXMO_WINDOW = 0x300001;
constexpr WindowId BEXMO_INPUT = 0x300002;

const char* NameOf(uint32_t number) {
    switch (number) {
        case WM_HELPER_HELLO:
            return "HELLO";
        case WM_HELPER_NAVIGATE:
            return "NAVIGATE";
        case WM_HELPER_RUNSTATE:
            return "RUNSTATE";
        case WM_HELPER_STOP:
            return "STOP";
        case WM_HELPER_DISPLAY:
            return "DISPLAY";
        case WM_HELPER_CAPTURE:
            return "CAPTURE";
        case WM_HELPER_MUTE:
            return "MUTE";
        case WM_KEYDOWN:
            return "KEYDOWN";
        default:
            return "?";
    }
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Records every call as one line; the frames are a list the group jump
// walks.
class FakeHost : public HelperVideoHost {
  public:
    void Post(WindowId window, uint32_t number, uint32_t wParam, uint32_t lParam) override {
        posts.push_back(Hex(window) + " " + NameOf(number) + " " + std::to_string(wParam) + " " +
                        std::to_string(lParam));
    }
    void WatchHelperWindow(WindowId window) override { watched.push_back(window); }
    void StartHelperTimeout() override { ++timeouts; }
    std::optional<std::string> StartHelper(const CommandLine& line) override {
        if (startFails) return "player cannot start: no such file";
        starts.push_back(line.program + " " + line.tail);
        return std::nullopt;
    }
    WindowId ViewerWindow() const override { return VIEWER; }
    WindowId VideoAreaWindow() const override { return AREA; }
    WindowId PathCarrierWindow() const override { return CARRIER; }
    void SetPathCarrierText(const std::string& path) override { carrierText = path; }
    bool ListUsable() const override { return usable && !frames.empty(); }
    std::optional<ShownPicture> Shown() const override {
        if (frames.empty()) return std::nullopt;
        const std::string& path = frames[shown];
        return ShownPicture{path, FramePrefixLength(path)};
    }
    void JumpToVideo(bool forward) override {
        const int count = static_cast<int>(frames.size());
        shown = (shown + (forward ? 1 : count - 1)) % count;
        jumps.push_back(forward ? "next" : "previous");
    }
    void RereadFolder() override { ++rereads; }
    void RedrawPicture() override { ++redraws; }
    void TogglePreviewSize() override { ++sizeToggles; }
    void SetVideoCaptions(bool video) override { videoCaptions = video; }
    void SetCommandEnabled(int id, bool enabled) override { enabledCommands[id] = enabled; }
    PixelRect PictureRect() const override { return pictureRect; }
    void SetPictureRect(const PixelRect& rect) override { pictureRect = rect; }
    void PlaceVideoArea(const PixelRect& rect) override { placed.push_back(rect); }
    void ShowVideoArea(bool visible) override { areaShown = visible; }
    void SetTimeText(const std::string& text) override { timeText = text; }
    void ReportProblem(const std::string& text) override { problems.push_back(text); }
    void FocusViewer() override { ++focused; }
    void MoveViewerToBottomRight() override { moves.push_back("viewer bottom-right"); }
    void MoveToTopLeftAndRaise(WindowId window) override {
        moves.push_back(Hex(window) + " top-left");
    }

    bool Enabled(int id) const {
        const auto it = enabledCommands.find(id);
        return it == enabledCommands.end() || it->second;
    }

    std::vector<std::string> frames;
    int shown = 0;
    bool usable = true;
    bool startFails = false;

    std::vector<std::string> posts;
    std::vector<std::string> starts;
    std::vector<std::string> jumps;
    std::vector<std::string> moves;
    std::vector<std::string> problems;
    std::vector<PixelRect> placed;
    PixelRect pictureRect;
    std::vector<WindowId> watched;
    std::map<int, bool> enabledCommands;
    std::string carrierText;
    std::string timeText;
    bool videoCaptions = false;
    bool areaShown = false;
    int rereads = 0;
    int redraws = 0;
    int sizeToggles = 0;
    int focused = 0;
    int timeouts = 0;
};

const std::string CLIP_1 = "/v/jpg/clip.avi.0001250.jpg";
const std::string CLIP_2 = "/v/jpg/clip.avi.0002000.jpg";
const std::string OTHER = "/v/jpg/other.avi.0000300.jpg";
const std::string TALK = "/v/jpg/talk.rm.0000700.jpg";
const std::string PHOTO = "/photos/holiday.jpg";

class HelperVideoTest : public ::testing::Test {
  protected:
    HelperVideoTest() { host.frames = {CLIP_1, CLIP_2, OTHER, TALK, PHOTO}; }

    void Show(const std::string& frame) {
        for (std::size_t i = 0; i < host.frames.size(); ++i) {
            if (host.frames[i] == frame) host.shown = static_cast<int>(i);
        }
    }
    void Helper(uint32_t number, uint32_t wParam, uint32_t lParam) {
        video.OnMessage(number, wParam, lParam);
    }
    // The player started on CLIP_1 and showing its video in the viewer.
    void PlayerShowing() {
        Show(CLIP_1);
        video.OnPlayCommand();
        Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
        Helper(WM_HELPER_HELLO, 0, 0);
        Helper(WM_HELPER_NAVIGATE, 0, 0);
        Clear();
    }
    void Clear() {
        host.posts.clear();
        host.starts.clear();
        host.moves.clear();
        host.placed.clear();
        host.rereads = 0;
        host.redraws = 0;
    }

    FakeHost host;
    HelperVideo video{host};
};

TEST_F(HelperVideoTest, TheFirstPlayStartsThePlayerInsideTheVideoArea) {
    host.pictureRect = {10, 40, 330, 280};
    Show(CLIP_1);
    video.OnPlayCommand();
    EXPECT_EQ(host.starts, std::vector<std::string>{"player /v/clip.avi 1250 100001 100002 1"});
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_TRUE(video.HelperStarting());
    EXPECT_EQ(video.LastVideoPath(), "/v/clip.avi");
    EXPECT_EQ(host.placed, (std::vector<PixelRect>{PixelRect{10, 40, 330, 280}}));
    EXPECT_FALSE(host.areaShown);  // until the player has opened the video
    for (int id :
         {CMD_PREVIEW, CMD_END, CMD_PLAY, CMD_SOURCE_VIDEO, CMD_SIMILARITY, CMD_NAME_SEARCH,
          CMD_STARTUP_PROGRAM, CMD_DELETE, CMD_PREVIEW_SIZE, CMD_SAMPLING, CMD_SETTINGS}) {
        EXPECT_FALSE(host.Enabled(id)) << id;
    }

    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    EXPECT_EQ(video.PlayerWindow(), PLAYER_WINDOW);
    EXPECT_EQ(video.CurrentHelperWindow(), PLAYER_WINDOW);
    EXPECT_EQ(video.KeyTarget(), PLAYER_WINDOW);
    EXPECT_EQ(host.watched, std::vector<WindowId>{PLAYER_WINDOW});
    Helper(WM_HELPER_HELLO, 0, 0);
    EXPECT_TRUE(host.areaShown);
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    EXPECT_FALSE(video.HelperStarting());
    EXPECT_TRUE(host.videoCaptions);
    for (int id : {CMD_END, CMD_PLAY, CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_STARTUP_PROGRAM,
                   CMD_DELETE, CMD_PREVIEW_SIZE, CMD_SETTINGS}) {
        EXPECT_TRUE(host.Enabled(id)) << id;
    }
    for (int id : {CMD_PREVIEW, CMD_SAMPLING, CMD_SOURCE_VIDEO}) EXPECT_FALSE(host.Enabled(id));
}

TEST_F(HelperVideoTest, PlayPutsTheVideoAwayAndBringsTheSameVideoBackWithoutCarrier) {
    PlayerShowing();
    video.OnPlayCommand();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 STOP 0 0"});
    EXPECT_EQ(video.DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_FALSE(host.videoCaptions);
    EXPECT_FALSE(host.areaShown);
    EXPECT_EQ(host.redraws, 1);
    for (int id : {CMD_PREVIEW, CMD_SAMPLING, CMD_SOURCE_VIDEO}) EXPECT_TRUE(host.Enabled(id));

    Clear();
    video.OnPlayCommand();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 NAVIGATE 1250 0"});
    EXPECT_TRUE(host.starts.empty());
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_TRUE(host.videoCaptions);
    EXPECT_EQ(host.placed.size(), 1u);

    // Another frame of the same video: still the same path, lParam 0.
    video.OnPlayCommand();
    Show(CLIP_2);
    Clear();
    video.OnPlayCommand();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 NAVIGATE 2000 0"});
}

TEST_F(HelperVideoTest, AnotherVideoTravelsThroughThePathCarrier) {
    PlayerShowing();
    video.OnPlayCommand();
    Show(OTHER);
    Clear();
    video.OnPlayCommand();
    EXPECT_EQ(host.carrierText, "/v/other.avi");
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 NAVIGATE 300 1048579"});
    EXPECT_EQ(video.LastVideoPath(), "/v/other.avi");
}

TEST_F(HelperVideoTest, ARealMediaFrameAfterAnAviFrameClosesThePlayerAndStartsBexmo) {
    PlayerShowing();
    video.OnPlayCommand();
    Show(TALK);
    Clear();
    video.OnPlayCommand();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 RUNSTATE 0 0"});
    EXPECT_EQ(host.starts, std::vector<std::string>{"bexmo /v/talk.rm 700 100001 100002 1"});
    EXPECT_EQ(video.PlayerWindow(), 0u);
    EXPECT_TRUE(video.CurrentHelperIsBexmo());
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);

    // The player's farewell crosses bexmo's start and changes nothing.
    Helper(WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_TRUE(video.HelperStarting());

    Helper(WM_HELPER_HELLO, BEXMO_WINDOW, 0);
    Helper(WM_HELPER_HELLO, 0, BEXMO_INPUT);
    EXPECT_EQ(video.BexmoWindow(), BEXMO_WINDOW);
    EXPECT_EQ(video.CurrentHelperWindow(), BEXMO_WINDOW);
    EXPECT_EQ(video.KeyTarget(), BEXMO_INPUT);
    Helper(WM_HELPER_HELLO, 0, 0);  // bexmo's video area waits for NAVIGATE
    EXPECT_FALSE(host.areaShown);
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    EXPECT_TRUE(host.areaShown);
    EXPECT_FALSE(video.HelperStarting());

    Clear();
    EXPECT_TRUE(video.ForwardKey(vk::SPACE));
    EXPECT_EQ(host.posts, std::vector<std::string>{"300002 KEYDOWN 32 0"});
}

TEST_F(HelperVideoTest, TheRereadAfterACaptureWaitsUntilTheVideoIsPutAway) {
    PlayerShowing();
    EXPECT_TRUE(video.OnVideoCommand(CMD_NAME_SEARCH));
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 CAPTURE 0 0"});
    Helper(WM_HELPER_FRAME_SAVED, 0, 0);
    EXPECT_TRUE(video.RescanPending());
    EXPECT_EQ(host.rereads, 0);

    video.OnPlayCommand();
    EXPECT_EQ(host.rereads, 1);
    EXPECT_EQ(host.redraws, 0);  // the re-read shows the picture
    EXPECT_FALSE(video.RescanPending());

    // Put away already: at once.
    Helper(WM_HELPER_FRAME_SAVED, 0, 0);
    EXPECT_EQ(host.rereads, 2);
}

struct TimeRow {
    const char* name;
    uint32_t position;
    uint32_t duration;
    const char* text;
};

class HelperTimeTest : public ::testing::TestWithParam<TimeRow> {};

TEST_P(HelperTimeTest, TheTimeLabelShowsPositionAndDuration) {
    FakeHost host;
    HelperVideo video(host);
    video.OnMessage(WM_HELPER_TIME, GetParam().position, GetParam().duration);
    EXPECT_EQ(host.timeText, GetParam().text);
    EXPECT_EQ(HelperTimeText(GetParam().position, GetParam().duration), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HelperTimeTest,
    ::testing::Values(TimeRow{"NotSeekableShort", 0x80000000u | 5, 100, "0.05/1.00N"},
                      TimeRow{"NotSeekable", 0x80000000u | 1234, 9000, "12.34/90.00N"},
                      TimeRow{"Seekable", 1250, 400, "12.50/4.00"},
                      TimeRow{"Zero", 0, 0, "0.00/0.00"},
                      TimeRow{"LargestPosition", 0xFFFFFFFFu, 360000, "21474836.47/3600.00N"},
                      TimeRow{"NegativeDuration", 7, 0xFFFFFF9Cu, "0.07/-1.00"}),
    [](const ::testing::TestParamInfo<TimeRow>& row) { return row.param.name; });

TEST_F(HelperVideoTest, AFailedOpenPutsTheVideoAwayAndClosesTheHelper) {
    Show(CLIP_1);
    video.OnPlayCommand();
    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    Helper(WM_HELPER_NAVIGATE, 0, 1);
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 RUNSTATE 0 0"});
    EXPECT_EQ(video.DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_FALSE(host.areaShown);
    EXPECT_FALSE(host.videoCaptions);
    EXPECT_FALSE(video.HelperStarting());
    EXPECT_TRUE(host.Enabled(CMD_END));

    Helper(WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_EQ(video.CurrentHelperWindow(), 0u);
    EXPECT_EQ(video.PlayerWindow(), 0u);
}

// The ways a helper's end reaches the viewer, each from the same shown video.
struct EndRow {
    const char* name;
    std::function<void(HelperVideo&)> end;
};

class HelperEndTest : public HelperVideoTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(HelperEndTest, TheLastHelperGoneReturnsToNoVideo) {
    PlayerShowing();
    Helper(WM_HELPER_FRAME_SAVED, 0, 0);
    GetParam().end(video);
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_EQ(video.CurrentHelperWindow(), 0u);
    EXPECT_EQ(video.PlayerWindow(), 0u);
    EXPECT_TRUE(video.EmbedVideo());
    // The buttons lose their video meanings with the video.
    EXPECT_FALSE(host.videoCaptions);
    EXPECT_FALSE(host.areaShown);
    EXPECT_EQ(host.rereads, 1);
    EXPECT_FALSE(video.OnVideoCommand(CMD_DELETE));
    EXPECT_FALSE(video.ForwardKey(vk::SPACE));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HelperEndTest,
    ::testing::Values(EndRow{"RunStateFromThePlayer",
                             [](HelperVideo& v) { v.OnMessage(WM_HELPER_RUNSTATE, 0, 0); }},
                      EndRow{"WindowDestroyedWithoutAWord",
                             [](HelperVideo& v) { v.OnHelperWindowGone(PLAYER_WINDOW); }}),
    [](const ::testing::TestParamInfo<EndRow>& row) { return row.param.name; });

TEST_F(HelperVideoTest, AnotherKindsFarewellLeavesTheVideoShown) {
    PlayerShowing();
    Helper(WM_HELPER_RUNSTATE, 1, 0);  // bexmo was not known
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_EQ(video.PlayerWindow(), PLAYER_WINDOW);
    video.OnHelperWindowGone(0x999999);
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
}

TEST_F(HelperVideoTest, AHelperEndingWhileItStartsGivesTheCommandsBack) {
    Show(CLIP_1);
    video.OnPlayCommand();
    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    Helper(WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_FALSE(video.HelperStarting());
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    for (int id : {CMD_END, CMD_PLAY, CMD_SETTINGS, CMD_PREVIEW}) EXPECT_TRUE(host.Enabled(id));
}

TEST_F(HelperVideoTest, AHelperThatNeverAnnouncesItselfIsGivenUp) {
    Show(CLIP_1);
    video.OnPlayCommand();
    EXPECT_EQ(host.timeouts, 1);
    video.OnHelperStartTimeout();
    EXPECT_FALSE(video.HelperStarting());
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_EQ(host.problems, std::vector<std::string>{"player から応答がありません"});
    for (int id : {CMD_END, CMD_PLAY, CMD_SETTINGS, CMD_PREVIEW}) EXPECT_TRUE(host.Enabled(id));

    // Announced after all, it is told to go.
    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 RUNSTATE 0 0"});
    EXPECT_EQ(video.PlayerWindow(), 0u);

    // The next start waits afresh.
    Clear();
    video.OnPlayCommand();
    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    EXPECT_EQ(video.PlayerWindow(), PLAYER_WINDOW);
    EXPECT_TRUE(host.posts.empty());
}

TEST_F(HelperVideoTest, TheStartTimeoutLeavesAnAnnouncedHelperAlone) {
    Show(CLIP_1);
    video.OnPlayCommand();
    Helper(WM_HELPER_HELLO, PLAYER_WINDOW, 0);
    video.OnHelperStartTimeout();
    EXPECT_TRUE(video.HelperStarting());  // its window is watched now
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_TRUE(host.problems.empty());
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    video.OnHelperStartTimeout();
    EXPECT_TRUE(host.areaShown);
    EXPECT_TRUE(host.problems.empty());
}

TEST_F(HelperVideoTest, DetachCommandMovesBothWindowsAndLaterPlaysStayInTheOwnWindow) {
    PlayerShowing();
    Helper(WM_HELPER_FRAME_SAVED, 0, 0);
    EXPECT_TRUE(video.OnVideoCommand(CMD_DELETE));
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 DISPLAY 0 0"});
    EXPECT_EQ(host.moves, (std::vector<std::string>{"viewer bottom-right", "200001 top-left"}));
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_FALSE(video.EmbedVideo());
    EXPECT_FALSE(video.PlayerEmbedded());
    EXPECT_FALSE(host.videoCaptions);
    EXPECT_FALSE(host.areaShown);
    EXPECT_EQ(host.rereads, 1);
    EXPECT_EQ(host.redraws, 1);

    // The buttons are the normal ones again.
    EXPECT_FALSE(video.OnVideoCommand(CMD_DELETE));
    EXPECT_FALSE(video.ForwardKey(vk::SPACE));

    Show(OTHER);
    Clear();
    video.OnPlayCommand();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 NAVIGATE 300 1048579"});
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    EXPECT_FALSE(host.areaShown);
    for (int id : {CMD_PREVIEW, CMD_SAMPLING, CMD_SOURCE_VIDEO}) EXPECT_TRUE(host.Enabled(id));

    // A frame saved in the own window is listed at once.
    Helper(WM_HELPER_FRAME_SAVED, 0, 0);
    EXPECT_EQ(host.rereads, 1);
}

TEST_F(HelperVideoTest, TheHelperDetachingAndEmbeddingItself) {
    PlayerShowing();
    Helper(WM_HELPER_DISPLAY, 0, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_FALSE(video.EmbedVideo());
    EXPECT_EQ(host.moves, (std::vector<std::string>{"viewer bottom-right", "200001 top-left"}));
    EXPECT_TRUE(host.posts.empty());

    Helper(WM_HELPER_DISPLAY, 1, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);
    EXPECT_TRUE(video.EmbedVideo());
    EXPECT_TRUE(video.PlayerEmbedded());
    EXPECT_TRUE(host.videoCaptions);
    EXPECT_TRUE(host.areaShown);

    Helper(WM_HELPER_DISPLAY, 2, 0);
    EXPECT_EQ(host.sizeToggles, 1);
}

TEST_F(HelperVideoTest, TheHelpersNextAndPreviousVideo) {
    PlayerShowing();
    Helper(WM_HELPER_NAVIGATE, 1, 0);
    EXPECT_EQ(host.jumps, std::vector<std::string>{"next"});
    EXPECT_EQ(host.posts, (std::vector<std::string>{"200001 STOP 0 0", "200001 NAVIGATE 2000 0"}));
    EXPECT_EQ(video.DisplayState(), VIDEO_SHOWN);

    Clear();
    video.OnWheel(120);  // away from the user: the previous video
    EXPECT_EQ(host.jumps, (std::vector<std::string>{"next", "previous"}));
    EXPECT_EQ(host.posts, (std::vector<std::string>{"200001 STOP 0 0", "200001 NAVIGATE 1250 0"}));

    // Crossing a put-away, the request is ignored.
    video.OnPlayCommand();
    Clear();
    Helper(WM_HELPER_NAVIGATE, 2, 0);
    video.OnWheel(-120);
    EXPECT_EQ(host.jumps.size(), 2u);
    EXPECT_TRUE(host.posts.empty());
}

TEST_F(HelperVideoTest, AnAnswerCrossingAPutAwayDoesNotCoverThePictures) {
    PlayerShowing();
    video.OnPlayCommand();
    video.OnPlayCommand();  // shown again, NAVIGATE on its way
    video.OnPlayCommand();  // put away before the answer
    Helper(WM_HELPER_HELLO, 0, 0);
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    Helper(WM_HELPER_STOP, 0, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_FALSE(host.areaShown);
    EXPECT_FALSE(host.videoCaptions);
}

TEST_F(HelperVideoTest, TheEndOfTheVideoPutsItAway) {
    PlayerShowing();
    Helper(WM_HELPER_STOP, 0, 0);
    EXPECT_EQ(video.DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_TRUE(host.posts.empty());
    EXPECT_FALSE(host.areaShown);
}

TEST_F(HelperVideoTest, NothingToPlay) {
    // Not a frame, no list, a worker running, a frame without folder level.
    Show(PHOTO);
    video.OnPlayCommand();
    Show(CLIP_1);
    host.usable = false;
    video.OnPlayCommand();
    host.usable = true;
    host.frames = {"/clip.avi.0000100.jpg"};
    host.shown = 0;
    video.OnPlayCommand();
    EXPECT_TRUE(host.starts.empty());
    EXPECT_TRUE(host.posts.empty());
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_FALSE(video.HelperStarting());
}

TEST_F(HelperVideoTest, AHelperThatCannotStartIsReportedAndChangesNothing) {
    host.startFails = true;
    Show(CLIP_1);
    video.OnPlayCommand();
    EXPECT_EQ(host.problems, std::vector<std::string>{"player cannot start: no such file"});
    EXPECT_EQ(video.DisplayState(), VIDEO_NONE);
    EXPECT_FALSE(video.HelperStarting());
    EXPECT_TRUE(host.enabledCommands.empty());
    EXPECT_TRUE(host.placed.empty());
    EXPECT_EQ(video.LastVideoPath(), "");
}

TEST_F(HelperVideoTest, KeysGoToTheHelperOnlyWhileItsVideoIsShown) {
    EXPECT_FALSE(video.ForwardKey(vk::SPACE));
    PlayerShowing();
    EXPECT_TRUE(video.ForwardKey(vk::SPACE));
    EXPECT_TRUE(video.ForwardKey(vk::Letter('X')));
    EXPECT_EQ(host.posts, (std::vector<std::string>{"200001 KEYDOWN 32 0", "200001 KEYDOWN 88 0"}));
}

TEST_F(HelperVideoTest, MinimiseHoldsAndRestoreResumes) {
    video.OnMinimizeBox();
    video.OnRestored();
    EXPECT_TRUE(host.posts.empty());
    PlayerShowing();
    video.OnMinimizeBox();
    EXPECT_TRUE(video.HoldForMinimize());
    video.OnRestored();
    video.OnRestored();
    EXPECT_FALSE(video.HoldForMinimize());
    EXPECT_EQ(host.posts, (std::vector<std::string>{"200001 RUNSTATE 1 0", "200001 RUNSTATE 2 0"}));
}

TEST_F(HelperVideoTest, MaximiseAsksTheShownVideoForFullScreen) {
    EXPECT_FALSE(video.OnMaximizeBox());
    PlayerShowing();
    EXPECT_TRUE(video.OnMaximizeBox());
    EXPECT_TRUE(video.FullScreenWanted());
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 DISPLAY 2 0"});

    // Wanted still after a jump; the helper leaving full screen ends it.
    Clear();
    Helper(WM_HELPER_NAVIGATE, 0, 0);
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 DISPLAY 2 0"});
    Helper(WM_HELPER_DISPLAY, 3, 0);
    EXPECT_FALSE(video.FullScreenWanted());
}

TEST_F(HelperVideoTest, TheViewerGoingClosesEveryKnownHelper) {
    video.OnViewerDestroyed();
    EXPECT_TRUE(host.posts.empty());
    PlayerShowing();
    video.OnViewerDestroyed();
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 RUNSTATE 0 0"});
}

TEST_F(HelperVideoTest, TheSizeToggleReplacesTheVideoArea) {
    host.pictureRect = {420, 72, 620, 232};  // 200 × 160
    PlayerShowing();
    // Enlarged: 400 × 320 centred in the preview from 400 to 896 − 4, 32 to
    // 640 − 4.
    video.AfterPreviewSizeToggle(400, 896, 640, 2);
    EXPECT_EQ(host.pictureRect, (PixelRect{446, 174, 846, 494}));
    EXPECT_EQ(host.placed, std::vector<PixelRect>{host.pictureRect});
    EXPECT_EQ(host.posts, std::vector<std::string>{"200001 DISPLAY 1 0"});

    // The preview closed: the rectangle stays.
    Clear();
    video.AfterPreviewSizeToggle(0, 400, 390, 4);
    EXPECT_EQ(host.pictureRect, (PixelRect{446, 174, 846, 494}));
    EXPECT_EQ(host.placed.size(), 1u);
}

struct RectRow {
    const char* name;
    PixelRect old;
    int previewLeft, width, height, scale;
    PixelRect expected;
};

class ToggledRectTest : public ::testing::TestWithParam<RectRow> {};

TEST_P(ToggledRectTest, CentredOrStretched) {
    const RectRow& row = GetParam();
    EXPECT_EQ(ToggledPictureRect(row.old, row.previewLeft, row.width, row.height, row.scale),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToggledRectTest,
    ::testing::Values(
        RectRow{"Doubled", {420, 72, 620, 232}, 400, 896, 640, 2, {446, 174, 846, 494}},
        RectRow{"HalvedTruncates", {0, 0, 401, 301}, 400, 646, 390, 4, {421, 134, 621, 284}},
        RectRow{"TooWideStretches", {0, 0, 300, 100}, 400, 900, 640, 2, {400, 234, 896, 434}},
        RectRow{"TooTallStretches", {0, 0, 100, 400}, 400, 900, 640, 2, {548, 32, 748, 636}}),
    [](const ::testing::TestParamInfo<RectRow>& row) { return row.param.name; });

TEST(VideoPathOnDiskTest, AVideoDifferingOnlyInLetterCaseIsFound) {
    testing::TempFolder folder;
    const std::string exact = folder.Touch("v/exact.avi");
    const std::string upper = folder.Touch("v/Clip.AVI");
    folder.Touch("v/CLIP.avi");
    folder.Touch("v/clip.avi.txt");
    EXPECT_EQ(VideoPathOnDisk(exact), exact);
    // Of two variants, the first in byte order.
    EXPECT_EQ(VideoPathOnDisk(folder.Join("v/clip.avi")), folder.Join("v/CLIP.avi"));
    EXPECT_EQ(VideoPathOnDisk(folder.Join("v/clip.AVI")), folder.Join("v/CLIP.avi"));
    std::filesystem::remove(folder.Join("v/CLIP.avi"));
    EXPECT_EQ(VideoPathOnDisk(folder.Join("v/clip.avi")), upper);
    // Nothing like it: the name stays as the frame has it.
    EXPECT_EQ(VideoPathOnDisk(folder.Join("v/gone.avi")), folder.Join("v/gone.avi"));
    EXPECT_EQ(VideoPathOnDisk(folder.Join("missing/clip.avi")), folder.Join("missing/clip.avi"));
    // A folder of the same name is no video.
    std::filesystem::create_directories(folder.Join("v/Folder.avi"));
    EXPECT_EQ(VideoPathOnDisk(folder.Join("v/folder.avi")), folder.Join("v/folder.avi"));
}

TEST_F(HelperVideoTest, AFrameWhoseVideoDiffersInLetterCasePlaysThatVideo) {
    testing::TempFolder folder;
    const std::string video_file = folder.Touch("v/Clip.AVI");
    host.frames = {folder.Join("v/jpg/clip.avi.0000100.jpg")};
    host.shown = 0;
    video.OnPlayCommand();
    EXPECT_EQ(host.starts,
              std::vector<std::string>{"player " + video_file + " 100 100001 100002 1"});
}

}  // namespace
}  // namespace tofra
