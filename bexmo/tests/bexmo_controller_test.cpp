// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo's state machine against a fake control and a fake dialog: start-up
// per mode, the control's events, the viewer's messages, the input bindings
// and the sampling loop (with real frame files in a temporary folder).
#include "bexmo/bexmo_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bexmo/tests/fake_bexmo.h"
#include "common/frame_names.h"
#include "common/protocol.h"
#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::CARRIER_WINDOW;
using testing::FakeControl;
using testing::FakeHost;
using testing::HOST_WINDOW;
using testing::IMAGE_WINDOW;
using testing::OWN_WINDOW;
using testing::Posted;
using testing::VIEWER_WINDOW;

class Folder {
  public:
    testing::TempFolder temporary;
    fs::path path = temporary.Path();
};

class BexmoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        clip = (folder.path / "clip.rm").string();
        std::ofstream(clip) << "rm";
        host.texts[CARRIER_WINDOW] = clip;
    }

    BexmoCommand Command(BexmoMode mode) const {
        BexmoCommand command;
        command.mode = mode;
        command.mediaPath = mode == BexmoMode::SAMPLING ? "" : clip;
        command.viewerWindow = VIEWER_WINDOW;
        command.hostWindow = HOST_WINDOW;
        return command;
    }

    // What the real control does after a seek: the picture shows the target,
    // a position report comes, and, when playing, the state change.
    void Settle() {
        if (!control.seekPending) return;
        control.seekPending = false;
        controller->OnPositionChange(control.positionMs, control.lengthMs);
        if (control.playing) controller->OnStateChange();
    }

    // Started afresh in a play mode, the clip open and the start position
    // shown.
    void StartPlaying(BexmoMode mode, int32_t positionMs = 0) {
        Reset();
        BexmoCommand command = Command(mode);
        command.positionMs = positionMs;
        controller->Start(command);
        ASSERT_EQ(control.opened, std::vector<std::string>{clip});
        controller->OnClipOpened();
        Settle();
        host.posts.clear();
    }

    // Runs the sampling loop until it stops posting steps to itself.
    void RunSampling() {
        for (int guard = 0; guard < 1000; ++guard) {
            Settle();
            const std::vector<Posted> steps = host.Take(OWN_WINDOW);
            if (steps.empty()) return;
            for (const Posted& step : steps) {
                controller->OnMessage(step.message, step.wParam, step.lParam);
            }
        }
        FAIL() << "the loop does not end";
    }

    // A sampling run over the clip: started, the video sent, the clip opened.
    void StartSampling(Hundredths startAt, Hundredths every, Hundredths endAt) {
        BexmoCommand command = Command(BexmoMode::SAMPLING);
        command.start = startAt;
        command.interval = every;
        command.end = endAt;
        controller->Start(command);
        ASSERT_EQ(host.Take(VIEWER_WINDOW),
                  (std::vector<Posted>{{VIEWER_WINDOW, WM_SAMPLER_READY, OWN_WINDOW, 0}}));
        controller->OnMessage(WM_SAMPLE_VIDEO, CARRIER_WINDOW, 0);
        ASSERT_EQ(control.opened, std::vector<std::string>{clip});
        controller->OnClipOpened();
    }

    std::vector<uint32_t> Progress() {
        std::vector<uint32_t> progress;
        for (const Posted& post : host.posts) {
            if (post.window == VIEWER_WINDOW && post.message == WM_SAMPLE_PROGRESS) {
                progress.push_back(post.wParam);
            }
        }
        return progress;
    }

    bool Posts(uint32_t message, uint32_t wParam, uint32_t lParam) const {
        for (const Posted& post : host.posts) {
            if (post == Posted{VIEWER_WINDOW, message, wParam, lParam}) return true;
        }
        return false;
    }

    std::vector<std::string> FramesOnDisk() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder.path / "jpg", error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void Reset() {
        controller.reset();
        control = FakeControl{};
        host = FakeHost{};
        host.texts[CARRIER_WINDOW] = clip;
        controller = std::make_unique<BexmoController>(control, host);
    }

    Folder folder;
    std::string clip;
    FakeControl control;
    FakeHost host;
    std::unique_ptr<BexmoController> controller = std::make_unique<BexmoController>(control, host);
};

// ---- start-up and the end of the process ----

TEST_F(BexmoTest, PlayModesAnnounceOpenAndPlay) {
    controller->Start(Command(BexmoMode::OWN_WINDOW));
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_HELLO, OWN_WINDOW, 0}}));
    EXPECT_EQ(control.opened, std::vector<std::string>{clip});
    EXPECT_TRUE(control.playing);
    EXPECT_TRUE(controller->Playing());
    EXPECT_EQ(control.options, 1111);
}

TEST_F(BexmoTest, MissingFileSaysSoAndTellsTheViewer) {
    BexmoCommand command = Command(BexmoMode::EMBEDDED);
    command.mediaPath = (folder.path / "gone.rm").string();
    controller->Start(command);
    EXPECT_EQ(host.boxes, std::vector<std::string>{NO_FILE_TEXT});
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_HELLO, OWN_WINDOW, 0},
                                   {VIEWER_WINDOW, WM_HELPER_NAVIGATE, 0, 1}}));
    EXPECT_TRUE(control.opened.empty());
}

TEST_F(BexmoTest, StandAloneAsksForAFile) {
    host.chosen = clip;
    controller->Start(BexmoCommand{});
    EXPECT_EQ(controller->Mode(), BexmoMode::OWN_WINDOW);
    EXPECT_EQ(control.opened, std::vector<std::string>{clip});
    EXPECT_TRUE(host.posts.empty());
}

TEST_F(BexmoTest, StandAloneCancelledLeavesAnEmptyWindow) {
    controller->Start(BexmoCommand{});
    EXPECT_EQ(controller->Mode(), BexmoMode::STAND_ALONE);
    EXPECT_TRUE(host.shown);
    EXPECT_TRUE(control.opened.empty());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(BexmoTest, LastMessagePerMode) {
    struct Row {
        const char* name;
        BexmoMode mode;
        Posted last;
    };
    const Row rows[] = {
        {"Sampling", BexmoMode::SAMPLING, {VIEWER_WINDOW, WM_SAMPLER_QUIT, 0, 0}},
        {"OwnWindow", BexmoMode::OWN_WINDOW, {VIEWER_WINDOW, WM_HELPER_RUNSTATE, 1, 0}},
        {"Embedded", BexmoMode::EMBEDDED, {VIEWER_WINDOW, WM_HELPER_RUNSTATE, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeControl rowControl;
        FakeHost rowHost;
        rowHost.texts = host.texts;
        BexmoController rowController(rowControl, rowHost);
        rowController.Start(Command(row.mode));
        rowHost.posts.clear();
        rowController.OnDestroy();
        EXPECT_EQ(rowHost.posts, std::vector<Posted>{row.last});
    }
}

// ---- the control's events ----

TEST_F(BexmoTest, ClipOpenedAnnouncesTheImageWindowOnceAndSeeksToTheStart) {
    controller->Start(Command(BexmoMode::EMBEDDED));
    host.posts.clear();
    control.positionMs = 0;
    // Playing resumed at the command line's position.
    BexmoCommand command = Command(BexmoMode::EMBEDDED);
    controller->OnClipOpened();
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_HELLO, 0, IMAGE_WINDOW},
                                   {VIEWER_WINDOW, WM_HELPER_HELLO, 0, 0}}));
    EXPECT_EQ(control.parent, HOST_WINDOW);
    EXPECT_EQ(control.rect, (VideoRect{0, 0, 640, 360}));
    controller->OnClipOpened();
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_HELLO, 0, 0}}));
}

TEST_F(BexmoTest, StartPositionFromTheCommandLine) {
    StartPlaying(BexmoMode::OWN_WINDOW, 12340);
    EXPECT_EQ(control.seeks, std::vector<int32_t>{12340});
    EXPECT_EQ(control.positionMs, 12000) << "the control keeps to the 12 s clip";
    EXPECT_EQ(host.dialogSize, (VideoSize{160, 128}));
    EXPECT_FALSE(host.atCorner);
}

TEST_F(BexmoTest, FirstStateChangeShowsTheVideo) {
    controller->Start(Command(BexmoMode::EMBEDDED));
    controller->OnClipOpened();
    control.visible = false;
    host.posts.clear();
    Settle();
    EXPECT_TRUE(control.visible);
    EXPECT_TRUE(Posts(WM_HELPER_NAVIGATE, 0, 0));
    host.posts.clear();
    controller->OnStateChange();
    EXPECT_FALSE(Posts(WM_HELPER_NAVIGATE, 0, 0)) << "only once per start or jump";
}

TEST_F(BexmoTest, PositionReports) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    controller->OnPositionChange(83456, 600000);
    EXPECT_EQ(host.caption, "83.45/600.00 " + clip);
    StartPlaying(BexmoMode::OWN_WINDOW);

    FakeControl embeddedControl;
    FakeHost embeddedHost;
    embeddedHost.texts = host.texts;
    BexmoController embedded(embeddedControl, embeddedHost);
    embedded.Start(Command(BexmoMode::EMBEDDED));
    embeddedHost.posts.clear();
    embedded.OnPositionChange(83456, 600000);
    EXPECT_EQ(embeddedHost.posts,
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_TIME, 8345, 60000}}));
}

TEST_F(BexmoTest, ClipClosedAtTheEndOfAnEmbeddedVideo) {
    StartPlaying(BexmoMode::EMBEDDED);
    controller->OnClipClosed();
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_STOP, 0, 0}}));
}

TEST_F(BexmoTest, ErrorInAPlayMode) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    controller->OnError();
    EXPECT_EQ(host.boxes, std::vector<std::string>{BROKEN_FILE_TEXT});
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_NAVIGATE, 0, 1}}));
}

// ---- the viewer's messages ----

TEST_F(BexmoTest, NavigateInTheSameClipOnlySeeks) {
    StartPlaying(BexmoMode::EMBEDDED);
    controller->OnMessage(WM_HELPER_NAVIGATE, 500, CARRIER_WINDOW);
    EXPECT_EQ(control.opened.size(), 1u);
    EXPECT_EQ(control.seeks.back(), 5000);
    Settle();
    EXPECT_TRUE(Posts(WM_HELPER_NAVIGATE, 0, 0));
}

TEST_F(BexmoTest, NavigateToAnotherClipAppliesThePositionWhenItOpens) {
    StartPlaying(BexmoMode::EMBEDDED);
    const std::string other = (folder.path / "other.rm").string();
    host.texts[CARRIER_WINDOW] = other;
    const size_t seeks = control.seeks.size();
    controller->OnMessage(WM_HELPER_NAVIGATE, 300, CARRIER_WINDOW);
    EXPECT_EQ(control.opened.back(), other);
    EXPECT_EQ(control.seeks.size(), seeks) << "no seek before the clip opens";
    // The old clip's close sends nothing.
    controller->OnClipClosed();
    EXPECT_TRUE(host.posts.empty());
    controller->OnClipOpened();
    EXPECT_EQ(control.seeks.back(), 3000);
    Settle();
    EXPECT_TRUE(Posts(WM_HELPER_NAVIGATE, 0, 0));
    // The new clip's own end is reported again.
    host.posts.clear();
    controller->OnClipClosed();
    EXPECT_TRUE(Posts(WM_HELPER_STOP, 0, 0));
}

TEST_F(BexmoTest, ViewerCommands) {
    StartPlaying(BexmoMode::EMBEDDED);
    controller->OnMessage(WM_HELPER_STOP, 0, 0);
    EXPECT_FALSE(control.playing);
    EXPECT_FALSE(control.visible);
    EXPECT_FALSE(controller->Playing());

    controller->OnMessage(WM_HELPER_MUTE, 0, 0);
    EXPECT_TRUE(control.soundOff);
    controller->OnMessage(WM_HELPER_MUTE, 0, 0);
    EXPECT_FALSE(control.soundOff);

    controller->OnMessage(WM_HELPER_DISPLAY, 2, 0);
    EXPECT_TRUE(controller->FullScreen());
    EXPECT_EQ(control.parent, OWN_WINDOW);
    EXPECT_EQ(control.rect, (VideoRect{0, 0, 1024, 768}));
    controller->OnMessage(WM_HELPER_DISPLAY, 1, 0);
    EXPECT_FALSE(controller->FullScreen());
    EXPECT_EQ(control.parent, HOST_WINDOW);
    EXPECT_FALSE(host.shown);
    EXPECT_TRUE(Posts(WM_HELPER_DISPLAY, 3, 0));

    host.posts.clear();
    controller->OnMessage(WM_HELPER_DISPLAY, 0, 0);
    EXPECT_EQ(controller->Mode(), BexmoMode::OWN_WINDOW);
    EXPECT_EQ(control.parent, OWN_WINDOW);
    EXPECT_TRUE(host.shown);
    EXPECT_TRUE(Posts(WM_HELPER_DISPLAY, 0, 0));

    controller->OnMessage(WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_TRUE(host.closed);
}

TEST_F(BexmoTest, RelativeSeekFromTheViewer) {
    StartPlaying(BexmoMode::EMBEDDED, 4000);
    controller->OnMessage(WM_HELPER_DISPLAY, 3, static_cast<uint32_t>(-3));
    EXPECT_EQ(control.seeks.back(), 1000);
    EXPECT_TRUE(control.playing) << "the playing flag was set";
}

// ---- input bindings ----

TEST_F(BexmoTest, DragThreshold) {
    struct Row {
        const char* name;
        int moveTo;
        bool steps;
        std::vector<Posted> selfPosts;
    };
    const Row rows[] = {
        {"SevenPixelsStillSteps", 107, true, {}},
        {"SevenPixelsLeftStillSteps", 93, true, {}},
        {"EightPixelsDrags", 108, false, {{OWN_WINDOW, WM_HELPER_DISPLAY, 3, 8}}},
        {"EightPixelsLeftDrags",
         92,
         false,
         {{OWN_WINDOW, WM_HELPER_DISPLAY, 3, static_cast<uint32_t>(-8)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartPlaying(BexmoMode::OWN_WINDOW, 5000);
        control.seeks.clear();
        controller->OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 100);
        controller->OnMouse(MouseMessage::MOVE, MK_LBUTTON, row.moveTo);
        EXPECT_EQ(host.Take(OWN_WINDOW), row.selfPosts);
        controller->OnMouse(MouseMessage::LEFT_UP, 0, row.moveTo);
        EXPECT_EQ(control.seeks, row.steps ? std::vector<int32_t>{4900} : std::vector<int32_t>{});
    }
}

TEST_F(BexmoTest, FivePixelsBeyondTheThresholdSeekFiveSeconds) {
    StartPlaying(BexmoMode::OWN_WINDOW, 2000);
    controller->OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 100);
    controller->OnMouse(MouseMessage::MOVE, MK_LBUTTON, 105);  // inside the band
    EXPECT_TRUE(host.Take(OWN_WINDOW).empty());
    controller->OnMouse(MouseMessage::MOVE, MK_LBUTTON, 108);
    controller->OnMouse(MouseMessage::MOVE, MK_LBUTTON, 113);
    const std::vector<Posted> jumps = host.Take(OWN_WINDOW);
    ASSERT_EQ(jumps, (std::vector<Posted>{{OWN_WINDOW, WM_HELPER_DISPLAY, 3, 8},
                                          {OWN_WINDOW, WM_HELPER_DISPLAY, 3, 5}}));
    controller->OnMessage(jumps[1].message, jumps[1].wParam, jumps[1].lParam);
    EXPECT_EQ(control.seeks.back(), 7000);
    EXPECT_TRUE(control.playing) << "plays on, as it played before";
}

TEST_F(BexmoTest, Steps) {
    struct Row {
        const char* name;
        int32_t from;
        uint32_t key;
        int32_t to;
    };
    const Row rows[] = {
        {"BackAtFiftyLandsOnZero", 50, vk::BACK, 0},
        {"Back", 5000, vk::BACK, 4900},
        {"Forward", 5000, vk::RETURN, 5100},
        {"ForwardAtTheEnd", 11950, vk::RETURN, 12000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartPlaying(BexmoMode::OWN_WINDOW, row.from);
        controller->OnKey(row.key);
        EXPECT_EQ(control.seeks.back(), row.to);
        EXPECT_FALSE(control.playing);
        EXPECT_FALSE(controller->Playing());
    }
}

TEST_F(BexmoTest, NothingToStepWithoutAClip) {
    controller->Start(Command(BexmoMode::OWN_WINDOW));
    controller->OnKey(vk::BACK);
    controller->OnKey(vk::RETURN);
    EXPECT_TRUE(control.seeks.empty());
}

TEST_F(BexmoTest, ContinuousSeekPastTheEndPausesAtTheLength) {
    StartPlaying(BexmoMode::OWN_WINDOW, 10500);
    controller->OnKey(vk::NEXT);
    EXPECT_TRUE(host.timer);
    controller->OnSeekTimer();
    EXPECT_EQ(control.seeks.back(), 11500);
    EXPECT_TRUE(control.playing);
    controller->OnSeekTimer();
    EXPECT_EQ(control.seeks.back(), 12000);
    EXPECT_FALSE(host.timer);
    EXPECT_FALSE(controller->SeekTimerRunning());
    EXPECT_FALSE(control.playing);
    EXPECT_FALSE(controller->Playing());
}

TEST_F(BexmoTest, ContinuousSeekBackwardsStopsAtZero) {
    StartPlaying(BexmoMode::OWN_WINDOW, 1500);
    controller->OnKey(vk::PRIOR);
    controller->OnSeekTimer();
    EXPECT_EQ(control.seeks.back(), 500);
    controller->OnSeekTimer();
    EXPECT_EQ(control.seeks.back(), 0);
    EXPECT_FALSE(controller->SeekTimerRunning());
}

TEST_F(BexmoTest, ContinuousSeekToggles) {
    struct Row {
        const char* name;
        std::function<void(BexmoController&)> start;
        std::function<void(BexmoController&)> again;
        bool runningAfterAgain;
    };
    const auto key = [](uint32_t code) { return [code](BexmoController& c) { c.OnKey(code); }; };
    const Row rows[] = {
        // A key press first stops a running seek, so Page Down starts afresh.
        {"PageDownTwiceRestarts", key(vk::NEXT), key(vk::NEXT), true},
        {"SpaceStops", key(vk::NEXT), key(vk::SPACE), false},
        {"ExtraButtonToggles", [](BexmoController& c) { c.OnExtraButton(2); },
         [](BexmoController& c) { c.OnExtraButton(2); }, false},
        {"MiddleWithRightToggles",
         [](BexmoController& c) {
             c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_RBUTTON | MK_MBUTTON, 0);
         },
         [](BexmoController& c) {
             c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_RBUTTON | MK_MBUTTON, 0);
         },
         false},
        {"PlainLeftPressStops", key(vk::PRIOR),
         [](BexmoController& c) { c.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 0); }, false},
        {"LeftWithMiddleHeldToggles", key(vk::PRIOR),
         [](BexmoController& c) { c.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON | MK_MBUTTON, 0); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartPlaying(BexmoMode::OWN_WINDOW, 5000);
        row.start(*controller);
        EXPECT_TRUE(controller->SeekTimerRunning());
        row.again(*controller);
        EXPECT_EQ(controller->SeekTimerRunning(), row.runningAfterAgain);
        EXPECT_EQ(host.timer, row.runningAfterAgain);
        controller->OnKey(vk::SPACE);  // stops it for the next row
    }
}

TEST_F(BexmoTest, ContinuousSeekDirections) {
    struct Row {
        const char* name;
        std::function<void(BexmoController&)> input;
        int32_t firstTarget;
    };
    const Row rows[] = {
        {"PageUp", [](BexmoController& c) { c.OnKey(vk::PRIOR); }, 4000},
        {"PageDown", [](BexmoController& c) { c.OnKey(vk::NEXT); }, 6000},
        {"ExtraOne", [](BexmoController& c) { c.OnExtraButton(1); }, 4000},
        {"ExtraTwo", [](BexmoController& c) { c.OnExtraButton(2); }, 6000},
        {"RightWithMiddle",
         [](BexmoController& c) {
             c.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON | MK_MBUTTON, 0);
         },
         6000},
        {"MiddleWithLeft",
         [](BexmoController& c) {
             c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_LBUTTON | MK_MBUTTON, 0);
         },
         4000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartPlaying(BexmoMode::OWN_WINDOW, 5000);
        row.input(*controller);
        controller->OnSeekTimer();
        EXPECT_EQ(control.seeks.back(), row.firstTarget);
        controller->OnKey(vk::SPACE);
    }
}

TEST_F(BexmoTest, KeysAndButtons) {
    struct Row {
        const char* name;
        BexmoMode mode;
        std::function<void(BexmoController&, FakeHost&)> input;
        std::function<void(const BexmoController&, const FakeControl&, FakeHost&)> check;
    };
    const auto key = [](uint32_t code) {
        return [code](BexmoController& c, FakeHost&) { c.OnKey(code); };
    };
    const auto posts = [](Posted expected) {
        return [expected](const BexmoController&, const FakeControl&, FakeHost& h) {
            EXPECT_EQ(h.Take(VIEWER_WINDOW), std::vector<Posted>{expected});
        };
    };
    const auto muted = [](const BexmoController&, const FakeControl& c, FakeHost&) {
        EXPECT_TRUE(c.soundOff);
    };
    const auto asked = [](const BexmoController&, const FakeControl&, FakeHost& h) {
        EXPECT_EQ(h.questions, 1);
    };
    const auto halved = [](const BexmoController& b, const FakeControl& c, FakeHost& h) {
        EXPECT_TRUE(b.HalfSize());
        EXPECT_EQ(h.dialogSize, (VideoSize{80, 64}));
        EXPECT_EQ(c.rect, (VideoRect{0, 0, 80, 64}));
    };
    const auto chord = [](BexmoController& c, FakeHost&) {
        c.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 0);
        c.OnMouse(MouseMessage::RIGHT_DOWN, MK_LBUTTON | MK_RBUTTON, 0);
        c.OnMouse(MouseMessage::LEFT_UP, MK_RBUTTON, 0);
        c.OnMouse(MouseMessage::RIGHT_UP, 0, 0);
    };
    const BexmoMode own = BexmoMode::OWN_WINDOW;
    const BexmoMode embedded = BexmoMode::EMBEDDED;
    const Row rows[] = {
        {"M", own, key(vk::Letter('M')), muted},
        {"KeypadMinusIsM", own, key(vk::SUBTRACT), muted},
        {"S", own, key(vk::Letter('S')), asked},
        {"F4IsS", own, key(vk::Function(4)), asked},
        {"Insert", own, key(vk::INSERT), posts({VIEWER_WINDOW, WM_HELPER_NAVIGATE, 2, 0})},
        {"Delete", own, key(vk::DELETE_KEY), posts({VIEWER_WINDOW, WM_HELPER_NAVIGATE, 1, 0})},
        {"WheelTowardTheUser", own, [](BexmoController& c, FakeHost&) { c.OnWheel(-120); },
         posts({VIEWER_WINDOW, WM_HELPER_NAVIGATE, 1, 0})},
        {"WheelAway", own, [](BexmoController& c, FakeHost&) { c.OnWheel(120); },
         posts({VIEWER_WINDOW, WM_HELPER_NAVIGATE, 2, 0})},
        {"ShiftHomeHalvesTheOwnWindow", own,
         [](BexmoController& c, FakeHost& h) {
             h.shift = true;
             c.OnKey(vk::HOME);
         },
         halved},
        {"ChordHalvesTheOwnWindow", own, chord, halved},
        {"ChordEmbeddedAsksTheViewer", embedded, chord,
         posts({VIEWER_WINDOW, WM_HELPER_DISPLAY, 2, 0})},
        {"ShiftHomeEmbeddedAsksTheViewer", embedded,
         [](BexmoController& c, FakeHost& h) {
             h.shift = true;
             c.OnKey(vk::HOME);
         },
         posts({VIEWER_WINDOW, WM_HELPER_DISPLAY, 2, 0})},
        {"HomeEntersFullScreen", own, key(vk::HOME),
         [](const BexmoController& b, const FakeControl& c, FakeHost& h) {
             EXPECT_TRUE(b.FullScreen());
             EXPECT_TRUE(h.fullScreen);
             EXPECT_EQ(c.rect, (VideoRect{0, 0, 1024, 768}));
         }},
        {"EscapeLeavesFullScreen", own,
         [](BexmoController& c, FakeHost&) {
             c.OnKey(vk::HOME);
             c.OnKey(vk::ESCAPE);
         },
         [](const BexmoController& b, const FakeControl& c, FakeHost& h) {
             EXPECT_FALSE(b.FullScreen());
             EXPECT_FALSE(h.fullScreen);
             EXPECT_EQ(c.rect, (VideoRect{0, 0, 160, 128}));
             EXPECT_EQ(h.Take(VIEWER_WINDOW),
                       (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_DISPLAY, 3, 0}}));
         }},
        {"ChordLeavesFullScreen", embedded,
         [chord](BexmoController& c, FakeHost& h) {
             c.OnKey(vk::HOME);
             chord(c, h);
         },
         [](const BexmoController& b, const FakeControl& c, FakeHost&) {
             EXPECT_FALSE(b.FullScreen());
             EXPECT_EQ(c.parent, HOST_WINDOW);
         }},
        {"EndEmbeds", own, key(vk::END),
         [](const BexmoController& b, const FakeControl& c, FakeHost& h) {
             EXPECT_EQ(b.Mode(), BexmoMode::EMBEDDED);
             EXPECT_EQ(c.parent, HOST_WINDOW);
             EXPECT_EQ(c.rect, (VideoRect{0, 0, 640, 360}));
             EXPECT_FALSE(h.shown);
             EXPECT_EQ(h.Take(VIEWER_WINDOW),
                       (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_DISPLAY, 3, 0},
                                            {VIEWER_WINDOW, WM_HELPER_DISPLAY, 1, 0}}));
         }},
        {"EndInFullScreenDoesNothing", embedded,
         [](BexmoController& c, FakeHost& h) {
             c.OnKey(vk::HOME);
             h.posts.clear();
             c.OnKey(vk::END);
         },
         [](const BexmoController& b, const FakeControl&, FakeHost& h) {
             EXPECT_EQ(b.Mode(), BexmoMode::EMBEDDED);
             EXPECT_TRUE(h.posts.empty());
         }},
        {"MiddleTogglesPlay", own,
         [](BexmoController& c, FakeHost&) { c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_MBUTTON, 0); },
         [](const BexmoController& b, const FakeControl& c, FakeHost&) {
             EXPECT_FALSE(b.Playing());
             EXPECT_FALSE(c.playing);
         }},
        {"RightClickSteps", own,
         [](BexmoController& c, FakeHost&) {
             c.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON, 0);
             c.OnMouse(MouseMessage::RIGHT_UP, 0, 0);
         },
         [](const BexmoController&, const FakeControl& c, FakeHost&) {
             EXPECT_EQ(c.seeks.back(), 5100);
         }},
        {"F1ShowsAbout", own, key(vk::F1),
         [](const BexmoController&, const FakeControl&, FakeHost& h) { EXPECT_EQ(h.abouts, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeControl rowControl;
        FakeHost rowHost;
        rowHost.texts = host.texts;
        rowHost.answer = false;
        BexmoController rowController(rowControl, rowHost);
        BexmoCommand command = Command(row.mode);
        command.positionMs = 5000;
        rowController.Start(command);
        rowController.OnClipOpened();
        rowController.OnPositionChange(rowControl.positionMs, rowControl.lengthMs);
        rowControl.seekPending = false;
        rowHost.posts.clear();
        row.input(rowController, rowHost);
        row.check(rowController, rowControl, rowHost);
    }
}

TEST_F(BexmoTest, MinimisePausesAndRestoreResumes) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    controller->OnMinimized();
    EXPECT_FALSE(control.playing);
    controller->OnRestored();
    EXPECT_TRUE(control.playing);
    controller->OnKey(vk::SPACE);
    controller->OnMinimized();
    controller->OnRestored();
    EXPECT_FALSE(control.playing) << "paused by the user stays paused";
}

TEST_F(BexmoTest, MaximiseEntersFullScreen) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    controller->OnMaximizeRequest();
    EXPECT_TRUE(controller->FullScreen());
    EXPECT_TRUE(host.fullScreen);
}

TEST_F(BexmoTest, OneBoxAtATime) {
    StartPlaying(BexmoMode::EMBEDDED, 2000);
    const size_t seeks = control.seeks.size();
    host.answer = false;
    host.duringBox = [&] {
        controller->OnMessage(WM_HELPER_NAVIGATE, 100, 0);
        controller->OnMessage(WM_HELPER_NAVIGATE, 300, 0);
        controller->OnMouse(MouseMessage::MIDDLE_DOWN, MK_MBUTTON, 0);
        controller->OnError();
    };
    controller->OnMessage(WM_HELPER_CAPTURE, 0, 0);
    host.duringBox = nullptr;
    EXPECT_EQ(control.seeks.size(), seeks) << "nothing handled while the question was up";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(controller->Playing()) << "the middle button was dropped";
    host.RunLater();
    EXPECT_EQ(control.seeks.size(), seeks + 1) << "only the latest jump";
    EXPECT_EQ(control.seeks.back(), 3000);
    EXPECT_EQ(host.boxes, std::vector<std::string>{BROKEN_FILE_TEXT});
}

// ---- the sampling loop ----

struct SamplingRow {
    const char* name;
    Hundredths start, interval, end;
    std::vector<Hundredths> onDisk;  // frames there before the run
    std::vector<int32_t> seeks;
    std::vector<uint32_t> progress;
    std::vector<Hundredths> frames;  // after the run
};

class SamplingTable : public BexmoTest, public ::testing::WithParamInterface<SamplingRow> {};

TEST_P(SamplingTable, Runs) {
    const SamplingRow& row = GetParam();
    fs::create_directory(folder.path / "jpg");
    // Left by a sampler killed in the middle of a write: gone before the run.
    std::ofstream(folder.path / "jpg" / ".tofra-2147483647-1-abcdefgh.tmp") << "half";
    for (const Hundredths frame : row.onDisk) std::ofstream(FrameFileNameOf(clip, frame)) << "old";
    StartSampling(row.start, row.interval, row.end);
    EXPECT_TRUE(host.atCorner);
    EXPECT_EQ(host.dialogSize, (VideoSize{160, 128}));
    RunSampling();
    EXPECT_EQ(control.seeks, row.seeks);
    EXPECT_EQ(Progress(), row.progress);
    EXPECT_TRUE(Posts(WM_SAMPLE_VIDEO_DONE, 0, 0));
    EXPECT_TRUE(control.stopped);
    std::vector<std::string> expected;
    for (const Hundredths frame : row.frames) {
        expected.push_back(fs::path(FrameFileNameOf(clip, frame)).filename().string());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FramesOnDisk(), expected);
    // The first frame is written even when it was there; later ones are not.
    for (const Hundredths frame : row.onDisk) {
        std::string content;
        std::ifstream(FrameFileNameOf(clip, frame)) >> content;
        EXPECT_EQ(content == "old", frame != row.start) << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bexmo, SamplingTable,
    ::testing::Values(
        SamplingRow{"EveryInstant",
                    500,
                    250,
                    1000,
                    {},
                    {5000, 7500, 10000},
                    {500, 750, 1000},
                    {500, 750, 1000}},
        SamplingRow{"ExistingSkippedWithoutSeek",
                    500,
                    250,
                    1000,
                    {500, 750},
                    {5000, 10000},
                    {500, 1000},
                    {500, 750, 1000}},
        SamplingRow{"EndBeyondTheLength",
                    0,
                    400,
                    99999,
                    {},
                    {0, 4000, 8000, 12000},
                    {0, 400, 800, 1200},
                    {0, 400, 800, 1200}},
        SamplingRow{"StartBeyondTheLength", 2000, 100, 3000, {}, {20000}, {2000}, {2000}},
        SamplingRow{"ZeroIntervalTakesOneFrame", 100, 0, 500, {}, {1000}, {100}, {100}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(BexmoTest, BlankMarkEndsTheProgram) {
    StartSampling(500, 250, 1000);
    host.texts[CARRIER_WINDOW] = " ";
    RunSampling();
    EXPECT_TRUE(host.closed);
    EXPECT_TRUE(Progress().empty());
    EXPECT_TRUE(FramesOnDisk().empty());
    host.posts.clear();
    controller->OnDestroy();
    EXPECT_EQ(host.posts, (std::vector<Posted>{{VIEWER_WINDOW, WM_SAMPLER_QUIT, 0, 0}}));
}

TEST_F(BexmoTest, ErrorWhileSamplingCountsAsDone) {
    StartSampling(500, 250, 1000);
    controller->OnError();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(Posts(WM_SAMPLE_VIDEO_DONE, 0, 0));
}

TEST_F(BexmoTest, NextVideoOfTheRun) {
    StartSampling(0, 500, 1000);
    RunSampling();
    const std::string second = (folder.path / "second.rm").string();
    host.texts[CARRIER_WINDOW] = second;
    host.posts.clear();
    control.seeks.clear();
    controller->OnMessage(WM_SAMPLE_VIDEO, CARRIER_WINDOW, 0x999);
    EXPECT_EQ(control.opened.back(), second);
    controller->OnClipOpened();
    RunSampling();
    EXPECT_EQ(control.seeks, (std::vector<int32_t>{0, 5000, 10000}));
    EXPECT_EQ(Progress(), (std::vector<uint32_t>{0, 500, 1000}));
    EXPECT_FALSE(Posts(WM_HELPER_HELLO, 0, IMAGE_WINDOW)) << "announced once";
}

// ---- the single sample picture ----

TEST_F(BexmoTest, SingleSamplePicture) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    control.positionMs = 83456;
    // A temporary of a writer that was killed, from a process id no process
    // can have.
    fs::create_directory(folder.path / "jpg");
    const fs::path stale = folder.path / "jpg" / ".tofra-2147483647-1-abcdefgh.tmp";
    std::ofstream(stale) << "half";
    controller->OnMessage(WM_HELPER_CAPTURE, 0, 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(host.questions, 1);
    EXPECT_TRUE(fs::exists(FrameFileNameOf(clip, 8345)));
    EXPECT_EQ(host.Take(VIEWER_WINDOW),
              (std::vector<Posted>{{VIEWER_WINDOW, WM_HELPER_FRAME_SAVED, 0, 0}}));
    EXPECT_TRUE(control.playing) << "plays on";
    // The same position again writes and posts nothing.
    controller->OnMessage(WM_HELPER_CAPTURE, 0, 0);
    EXPECT_EQ(host.questions, 2);
    EXPECT_TRUE(host.Take(VIEWER_WINDOW).empty());
}

TEST_F(BexmoTest, SingleSamplePictureAnsweredNo) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    host.answer = false;
    controller->OnKey(vk::Letter('S'));
    EXPECT_TRUE(FramesOnDisk().empty());
    EXPECT_TRUE(host.posts.empty());
}

TEST_F(BexmoTest, SingleSamplePictureInFullScreenDoesNothing) {
    StartPlaying(BexmoMode::OWN_WINDOW);
    controller->OnKey(vk::HOME);
    controller->OnMessage(WM_HELPER_CAPTURE, 0, 0);
    EXPECT_EQ(host.questions, 0);
    EXPECT_TRUE(FramesOnDisk().empty());
}

}  // namespace
}  // namespace tofra
