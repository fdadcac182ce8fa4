// SPDX-License-Identifier: GPL-3.0-or-later
// The player's state machine against fakes of the graph and the host.
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/protocol.h"
#include "player/tests/fake_playback.h"

#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

using testing::CARRIER_WINDOW;
using testing::FakeGraph;
using testing::FakeHost;
using testing::FULL_SCREEN_WINDOW;
using testing::HOST_WINDOW;
using testing::OWN_WINDOW;
using testing::Posted;
using testing::VIEWER_WINDOW;

constexpr double S = 1.0;  // one second

struct Player {
    FakeGraph graph;
    FakeHost host;
    PlayerController controller{graph, host};

    Player() { host.graph = &graph; }

    // Started as the viewer starts it (embedded) or by hand, and opened.
    void Open(bool embedded, bool withViewer = true, double startSeconds = 0) {
        controller.Start("/v/clip.avi", startSeconds, withViewer ? VIEWER_WINDOW : 0,
                         withViewer ? HOST_WINDOW : 0, embedded);
        controller.OnOpenCommand();
        host.posted.clear();
    }
    std::vector<Posted> Posts() const { return host.posted; }
};

Posted ToViewer(uint32_t message, uint32_t wParam, uint32_t lParam) {
    return {VIEWER_WINDOW, message, wParam, lParam};
}

TEST(PlayerStart, EmbeddedStartAnnouncesItselfAndPlaysFromThePosition) {
    Player p;
    p.controller.Start("/v/clip.avi", 12.5, VIEWER_WINDOW, HOST_WINDOW, true);
    EXPECT_EQ(p.host.posted, (std::vector<Posted>{ToViewer(WM_HELPER_HELLO, OWN_WINDOW, 0)}));
    p.controller.OnOpenCommand();
    EXPECT_EQ(p.graph.openedPath, "/v/clip.avi");
    // The start goes with the opening: no picture before it is ever shown.
    EXPECT_EQ(p.graph.openedAt, (std::vector<double>{125 * S / 10}));
    EXPECT_TRUE(p.graph.seeks.empty());
    EXPECT_FALSE(p.graph.paused);
    EXPECT_EQ(p.graph.owner, HOST_WINDOW);
    EXPECT_EQ(p.graph.rect, (VideoRect{0, 0, 640, 360}));
    EXPECT_TRUE(p.graph.visible);
    EXPECT_FALSE(p.host.ownShown);
    EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    EXPECT_EQ(p.host.timersStarted, 1);
    EXPECT_EQ(p.host.posted, (std::vector<Posted>{ToViewer(WM_HELPER_HELLO, OWN_WINDOW, 0),
                                                  ToViewer(WM_HELPER_HELLO, 0, 0),
                                                  ToViewer(WM_HELPER_NAVIGATE, 0, 0)}));
}

TEST(PlayerStart, AStartPositionOutsideTheVideoIsKeptInside) {
    // A command line may carry any number; mpv would take a negative one as
    // counted from the end, and a huge one does not fit a position.
    struct Row {
        const char* name;
        double startSeconds;
        double opensAt;
    };
    const Row rows[] = {
        {"Negative", -5.0, 0},
        {"Zero", 0.0, 0},
        {"LatestHundredth", INT32_MAX * 0.01, INT32_MAX * 0.01},
        {"HugerThanAnyPosition", 1e300, INT32_MAX * 0.01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(true, true, row.startSeconds);
        EXPECT_EQ(p.graph.openedAt, (std::vector<double>{row.opensAt}));
    }
}

TEST(PlayerStart, ByHandPlaysInItsOwnWindowAtNativeSizeAndTellsNobody) {
    Player p;
    p.controller.Start("/v/clip.avi", 0, 0, 0, false);
    p.controller.OnOpenCommand();
    EXPECT_TRUE(p.host.posted.empty());
    EXPECT_EQ(p.graph.owner, OWN_WINDOW);
    EXPECT_EQ(p.host.ownClient, (VideoSize{320, 240}));
    EXPECT_EQ(p.graph.rect, (VideoRect{0, 0, 320, 240}));
    EXPECT_TRUE(p.host.ownShown);
}

TEST(PlayerStart, AudioOnlyGetsTheSmallWindow) {
    Player p;
    p.graph.video = false;
    p.Open(false, false);
    EXPECT_TRUE(p.controller.AudioOnly());
    EXPECT_EQ(p.host.ownClient, (VideoSize{240, 120}));
    EXPECT_FALSE(p.graph.visible);
    p.controller.OnKey(vk::HOME);
    EXPECT_FALSE(p.controller.FullScreen());
}

TEST(PlayerStart, RejectedFileIsReportedAndTheMediaClosed) {
    Player p;
    p.graph.opens = false;
    p.controller.Start("/v/missing.avi", 0, VIEWER_WINDOW, HOST_WINDOW, true);
    p.controller.OnOpenCommand();
    EXPECT_EQ(p.host.errors, (std::vector<std::string>{NOT_SUPPORTED_TEXT}));
    EXPECT_EQ(p.host.posted.back(), ToViewer(WM_HELPER_NAVIGATE, 0, 1));
    EXPECT_EQ(p.controller.State(), PLAYER_CLOSED);
    // A jump while nothing is open is not taken for playing.
    p.host.posted.clear();
    p.controller.OnMessage(WM_HELPER_NAVIGATE, 100, 0);
    EXPECT_EQ(p.controller.State(), PLAYER_CLOSED);
    EXPECT_TRUE(p.host.posted.empty());
}

TEST(PlayerStart, ARejectedFileLeavesAWindowOnlyWhenStartedByHand) {
    // Also when the graph showed the video while opening and then failed.
    struct Row {
        const char* name;
        bool byHand;
        bool embedded;
        bool showsWhileOpening;
    };
    const Row rows[] = {
        {"ByHand", true, false, false},
        {"ByTheViewer", false, true, false},
        {"ByHandShownWhileOpening", true, false, true},
        {"ByTheViewerInItsOwnWindowShownWhileOpening", false, false, true},
        {"ByTheViewerEmbeddedShownWhileOpening", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.graph.opens = false;
        p.graph.showsWhileOpening = row.showsWhileOpening;
        p.controller.Start("/v/missing.avi", 0, row.byHand ? 0 : VIEWER_WINDOW,
                           row.byHand ? 0 : HOST_WINDOW, row.embedded);
        p.controller.OnOpenCommand();
        EXPECT_EQ(p.host.errors, (std::vector<std::string>{NOT_SUPPORTED_TEXT}));
        EXPECT_EQ(p.host.ownShown, row.byHand);
        EXPECT_FALSE(p.graph.visible);
    }
}

TEST(PlayerStart, AVideoShownWhileOpeningIsLaidOutOnce) {
    for (const bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        Player p;
        p.graph.showsWhileOpening = true;
        p.Open(embedded);
        EXPECT_EQ(p.graph.ownerChanges, 1);
        EXPECT_EQ(p.graph.owner, embedded ? HOST_WINDOW : OWN_WINDOW);
        EXPECT_EQ(p.graph.rect,
                  embedded ? (VideoRect{0, 0, 640, 360}) : (VideoRect{0, 0, 320, 240}));
        EXPECT_TRUE(p.graph.visible);
        EXPECT_EQ(p.host.ownShown, !embedded);
        EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    }
}

TEST(PlayerStart, WithoutAPathTheChooserDecides) {
    for (bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "cancelled");
        Player p;
        if (chosen) p.host.choice = "/v/chosen.mp4";
        p.controller.Start("", 0, 0, 0, false);
        p.controller.OnOpenCommand();
        EXPECT_EQ(p.host.chooserShown, 1);
        EXPECT_TRUE(p.host.ownShown);
        EXPECT_EQ(p.graph.open, chosen);
        EXPECT_TRUE(p.host.errors.empty());
        EXPECT_EQ(p.controller.MediaPath(), chosen ? "/v/chosen.mp4" : "");
    }
}

TEST(PlayerPosition, TheCaptionOrTheViewerIsTold) {
    struct Row {
        const char* name;
        bool embedded;
        bool seekable;
        double position;
        std::string caption;
        std::vector<Posted> posts;
    };
    const Row rows[] = {
        {"own window", false, true, 12346 * S / 1000, "12.35/10.00 /v/clip.avi", {}},
        {"own window, not seekable", false, false, 3 * S, "3.00/10.00N /v/clip.avi", {}},
        {"embedded", true, true, 12345 * S / 1000, "", {ToViewer(WM_HELPER_TIME, 1234, 1000)}},
        {"embedded, not seekable",
         true,
         false,
         5 * S / 100,
         "",
         {ToViewer(WM_HELPER_TIME, NOT_SEEKABLE_FLAG | 5, 1000)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.graph.seekableMedia = row.seekable;
        p.Open(row.embedded);
        p.graph.position = row.position;
        p.controller.OnTimer();
        EXPECT_EQ(p.host.caption, row.caption);
        EXPECT_EQ(p.Posts(), row.posts);
    }
}

TEST(PlayerPosition, ALengthBeyondTheHundredthsIsToldAsTheLargest) {
    // A damaged file may claim any length.
    Player p;
    p.graph.duration = 1e9 * S;
    p.Open(true);
    p.controller.OnTimer();
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_TIME, 0, uint32_t{INT32_MAX})}));
}

TEST(PlayerPosition, CompletionEndsAndTellsAnEmbeddingViewer) {
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        Player p;
        p.Open(embedded);
        p.controller.OnGraphEvent();
        EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
        p.graph.completion = true;
        p.controller.OnGraphEvent();
        EXPECT_EQ(p.controller.State(), PLAYER_ENDED);
        EXPECT_EQ(p.Posts(), embedded ? std::vector<Posted>{ToViewer(WM_HELPER_STOP, 0, 0)}
                                      : std::vector<Posted>{});
    }
}

// Steps, both ends and a file that cannot be positioned.
TEST(PlayerControls, StepsAreClampedAtBothEnds) {
    struct Row {
        const char* name;
        bool seekable;
        double from;
        uint32_t key;
        std::vector<double> seeks;
    };
    const Row rows[] = {
        {"back in the middle", true, 5 * S, vk::BACK, {5 * S - S / 10}},
        {"forward in the middle", true, 5 * S, vk::RETURN, {5 * S + S / 10}},
        {"back below the start", true, S / 20, vk::BACK, {0}},
        {"forward past the end", true, 10 * S - S / 20, vk::RETURN, {10 * S - 0.01}},
        {"forward at the end", true, 10 * S, vk::RETURN, {10 * S - 0.01}},
        {"not seekable only pauses", false, 5 * S, vk::RETURN, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.graph.seekableMedia = row.seekable;
        p.Open(false);
        p.graph.seeks.clear();
        p.graph.position = row.from;
        p.controller.OnKey(row.key);
        EXPECT_EQ(p.graph.seeks, row.seeks);
        EXPECT_TRUE(p.graph.paused);
        EXPECT_EQ(p.controller.State(), PLAYER_PAUSED);
    }
}

TEST(PlayerControls, ButtonClicksStepAndDragsOutsideTheBandJump) {
    struct Row {
        const char* name;
        std::vector<int> moves;  // pointer x while the left button is held, pressed at 100
        int releaseX;
        std::vector<double> seeks;  // from 20 s of 60 s
        PlayerState state;
    };
    const Row rows[] = {
        {"click steps back", {}, 100, {20 * S - S / 10}, PLAYER_PAUSED},
        {"inside the band", {103, 107, 93}, 93, {20 * S - S / 10}, PLAYER_PAUSED},
        {"leaving the band jumps the whole way", {104, 108}, 108, {28 * S}, PLAYER_RUNNING},
        {"each move after that", {108, 110, 109}, 109, {28 * S, 30 * S, 29 * S}, PLAYER_RUNNING},
        {"back inside the band nothing moves",
         {110, 105},
         105,
         {30 * S, 30 * S - S / 10},
         PLAYER_PAUSED},
        {"to the left", {92}, 92, {12 * S}, PLAYER_RUNNING},
        {"past the end stops there paused", {150}, 150, {60 * S}, PLAYER_PAUSED},
        {"past the start stops there paused", {70}, 70, {0}, PLAYER_PAUSED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.graph.duration = 60 * S;
        p.Open(false);
        p.graph.seeks.clear();
        p.graph.position = 20 * S;
        p.controller.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 100);
        for (int x : row.moves) p.controller.OnMouse(MouseMessage::MOVE, MK_LBUTTON, x);
        p.controller.OnMouse(MouseMessage::LEFT_UP, 0, row.releaseX);
        EXPECT_EQ(p.graph.seeks, row.seeks);
        EXPECT_EQ(p.controller.State(), row.state);
    }
}

TEST(PlayerControls, DragToTheStartLeavesItPausedAndADragShowsThePosition) {
    Player p;
    p.Open(true);
    p.graph.position = 2 * S;
    p.controller.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 100);
    p.controller.OnMouse(MouseMessage::MOVE, MK_LBUTTON, 90);
    EXPECT_EQ(p.graph.seeks.back(), 0);
    EXPECT_EQ(p.controller.State(), PLAYER_PAUSED);
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_TIME, 0, 1000)}));
}

TEST(PlayerControls, NotSeekableMediaNeitherDragsNorScans) {
    Player p;
    p.graph.seekableMedia = false;
    p.Open(false);
    p.graph.seeks.clear();
    p.controller.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 100);
    p.controller.OnMouse(MouseMessage::MOVE, MK_LBUTTON, 140);
    p.controller.OnKey(vk::NEXT);
    p.controller.ScanTick();
    EXPECT_TRUE(p.graph.seeks.empty());
}

TEST(PlayerControls, ScansMoveASecondPerTick) {
    struct Row {
        const char* name;
        std::function<void(PlayerController&)> input;
        double from;
        int ticks;
        std::vector<double> seeks;
        ScanMode after;
    };
    const Row rows[] = {
        {"backward reaches 0 and stops",
         [](PlayerController& c) { c.OnKey(vk::PRIOR); },
         2 * S + S / 2,
         4,
         {S + S / 2, S / 2, 0},
         SCAN_OFF},
        {"forward is not bounded",
         [](PlayerController& c) { c.OnKey(vk::NEXT); },
         9 * S,
         3,
         {10 * S, 11 * S, 12 * S},
         SCAN_FORWARD},
        {"page up during a forward scan ends it",
         [](PlayerController& c) {
             c.OnKey(vk::NEXT);
             c.OnKey(vk::PRIOR);
         },
         5 * S,
         2,
         {},
         SCAN_OFF},
        {"first extra button",
         [](PlayerController& c) { c.OnExtraButton(1); },
         5 * S,
         1,
         {4 * S},
         SCAN_BACKWARD},
        {"second extra button",
         [](PlayerController& c) { c.OnExtraButton(2); },
         5 * S,
         1,
         {6 * S},
         SCAN_FORWARD},
        {"left then middle starts backward",
         [](PlayerController& c) {
             c.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 10);
             c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_LBUTTON | MK_MBUTTON, 10);
         },
         5 * S,
         1,
         {4 * S},
         SCAN_BACKWARD},
        {"middle then right starts forward",
         [](PlayerController& c) {
             c.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON | MK_MBUTTON, 10);
         },
         5 * S,
         1,
         {6 * S},
         SCAN_FORWARD},
        {"space stops a scan",
         [](PlayerController& c) {
             c.OnKey(vk::NEXT);
             c.OnKey(vk::SPACE);
         },
         5 * S,
         2,
         {},
         SCAN_OFF},
        {"a button press stops a scan",
         [](PlayerController& c) {
             c.OnKey(vk::NEXT);
             c.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON, 10);
         },
         5 * S,
         2,
         {},
         SCAN_OFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(false);
        p.graph.seeks.clear();
        p.graph.position = row.from;
        row.input(p.controller);
        for (int i = 0; i < row.ticks; ++i) p.controller.ScanTick();
        EXPECT_EQ(p.graph.seeks, row.seeks);
        EXPECT_EQ(p.controller.Scan(), row.after);
    }
}

TEST(PlayerControls, AScanStartPausesSoTheTimerAloneMovesThePicture) {
    Player p;
    p.Open(false);
    p.controller.OnKey(vk::NEXT);
    EXPECT_TRUE(p.graph.paused);
    EXPECT_EQ(p.controller.State(), PLAYER_PAUSED);
    p.graph.seeks.clear();
    p.controller.OnTimer();
    EXPECT_EQ(p.graph.seeks, (std::vector<double>{S}));
}

TEST(PlayerControls, ChordsActAndNeitherReleaseSteps) {
    struct Row {
        const char* name;
        bool embedded;
        bool fullScreen;
        bool rightFirst;
        bool releaseRightFirst;
    };
    const Row rows[] = {
        {"own window, left first", false, false, false, false},
        {"own window, right first", false, false, true, true},
        {"own window, right released first", false, false, false, true},
        {"embedded", true, false, false, false},
        {"full screen", false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(row.embedded);
        if (row.fullScreen) p.controller.OnKey(vk::HOME);
        ASSERT_EQ(p.controller.FullScreen(), row.fullScreen);
        p.host.posted.clear();
        p.graph.seeks.clear();
        p.graph.position = 5 * S;
        if (row.rightFirst) {
            p.controller.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON, 10);
            p.controller.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON | MK_RBUTTON, 10);
        } else {
            p.controller.OnMouse(MouseMessage::LEFT_DOWN, MK_LBUTTON, 10);
            p.controller.OnMouse(MouseMessage::RIGHT_DOWN, MK_LBUTTON | MK_RBUTTON, 10);
        }
        if (row.releaseRightFirst) {
            p.controller.OnMouse(MouseMessage::RIGHT_UP, MK_LBUTTON, 10);
            p.controller.OnMouse(MouseMessage::LEFT_UP, 0, 10);
        } else {
            p.controller.OnMouse(MouseMessage::LEFT_UP, MK_RBUTTON, 10);
            p.controller.OnMouse(MouseMessage::RIGHT_UP, 0, 10);
        }
        EXPECT_TRUE(p.graph.seeks.empty());
        if (row.fullScreen) {
            EXPECT_FALSE(p.controller.FullScreen());
        } else if (row.embedded) {
            EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_DISPLAY, 2, 0)}));
        } else {
            EXPECT_TRUE(p.controller.HalfSize());
            EXPECT_EQ(p.host.ownClient, (VideoSize{160, 120}));
        }
        // The next plain clicks step again.
        p.controller.OnMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON, 10);
        p.controller.OnMouse(MouseMessage::RIGHT_UP, 0, 10);
        EXPECT_EQ(p.graph.seeks, (std::vector<double>{5 * S + S / 10}));
    }
}

TEST(PlayerControls, PlayAndPauseBookkeeping) {
    struct Row {
        const char* name;
        std::function<void(Player&)> before;
        std::function<void(PlayerController&)> input;
        PlayerState state;
        bool paused;
    };
    const auto none = [](Player&) {};
    const auto pause = [](Player& p) { p.controller.OnKey(vk::SPACE); };
    const auto end = [](Player& p) {
        p.graph.completion = true;
        p.controller.OnGraphEvent();
        p.graph.paused = true;
    };
    const Row rows[] = {
        {"space pauses", none, [](PlayerController& c) { c.OnKey(vk::SPACE); }, PLAYER_PAUSED,
         true},
        {"space runs again", pause, [](PlayerController& c) { c.OnKey(vk::SPACE); }, PLAYER_RUNNING,
         false},
        {"space after the end", end, [](PlayerController& c) { c.OnKey(vk::SPACE); },
         PLAYER_RUNNING, false},
        {"middle button", none,
         [](PlayerController& c) { c.OnMouse(MouseMessage::MIDDLE_DOWN, MK_MBUTTON, 0); },
         PLAYER_PAUSED, true},
        {"viewer stop", none, [](PlayerController& c) { c.OnMessage(WM_HELPER_STOP, 0, 0); },
         PLAYER_PAUSED, true},
        {"hold keeps the state", none,
         [](PlayerController& c) { c.OnMessage(WM_HELPER_RUNSTATE, 1, 0); }, PLAYER_RUNNING, true},
        {"resume after hold", [](Player& p) { p.controller.OnMessage(WM_HELPER_RUNSTATE, 1, 0); },
         [](PlayerController& c) { c.OnMessage(WM_HELPER_RUNSTATE, 2, 0); }, PLAYER_RUNNING, false},
        {"resume does not run a paused video", pause,
         [](PlayerController& c) { c.OnMessage(WM_HELPER_RUNSTATE, 2, 0); }, PLAYER_PAUSED, true},
        {"jump runs", pause, [](PlayerController& c) { c.OnMessage(WM_HELPER_NAVIGATE, 300, 0); },
         PLAYER_RUNNING, false},
        {"minimise keeps the state", none, [](PlayerController& c) { c.OnMinimized(); },
         PLAYER_RUNNING, true},
        {"restore runs", [](Player& p) { p.controller.OnMinimized(); },
         [](PlayerController& c) { c.OnRestored(); }, PLAYER_RUNNING, false},
        {"full screen keeps pause", pause, [](PlayerController& c) { c.OnKey(vk::HOME); },
         PLAYER_PAUSED, true},
        {"full screen keeps running", none, [](PlayerController& c) { c.OnKey(vk::HOME); },
         PLAYER_RUNNING, false},
        {"embedding keeps running", none, [](PlayerController& c) { c.OnKey(vk::END); },
         PLAYER_RUNNING, false},
        {"embedding keeps pause", pause, [](PlayerController& c) { c.OnKey(vk::END); },
         PLAYER_PAUSED, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(true);
        row.before(p);
        row.input(p.controller);
        EXPECT_EQ(p.controller.State(), row.state);
        EXPECT_EQ(p.graph.paused, row.paused);
    }
}

TEST(PlayerControls, KeysAreFoldedLikeCharacters) {
    struct Row {
        const char* name;
        uint32_t key;
        bool muted;
        int abouts;
    };
    const Row rows[] = {
        {"M", vk::Letter('M'), true, 0},           {"lower-case code of M", 0x6D, true, 0},
        {"keypad minus", vk::SUBTRACT, true, 0},   {"main-row minus", vk::OEM_MINUS, false, 0},
        {"F1 is the about box", vk::F1, false, 1}, {"X", vk::Letter('X'), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(true);
        p.controller.OnKey(row.key);
        EXPECT_EQ(p.graph.muted, row.muted);
        EXPECT_EQ(p.host.abouts, row.abouts);
    }
}

TEST(PlayerControls, NextAndPreviousVideoGoToTheViewer) {
    struct Row {
        const char* name;
        std::function<void(PlayerController&)> input;
        uint32_t which;
    };
    const Row rows[] = {
        {"delete", [](PlayerController& c) { c.OnKey(vk::DELETE_KEY); }, 1},
        {"insert", [](PlayerController& c) { c.OnKey(vk::INSERT); }, 2},
        {"wheel toward the user", [](PlayerController& c) { c.OnWheel(-120); }, 1},
        {"wheel away", [](PlayerController& c) { c.OnWheel(120); }, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.Open(true);
        row.input(p.controller);
        EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_NAVIGATE, row.which, 0)}));
    }
}

TEST(PlayerControls, MuteTogglesAndSilentMediaIsLeftAlone) {
    Player p;
    p.Open(true);
    p.controller.OnMessage(WM_HELPER_MUTE, 0, 0);
    EXPECT_TRUE(p.graph.muted);
    p.controller.OnMessage(WM_HELPER_MUTE, 0, 0);
    EXPECT_FALSE(p.graph.muted);

    Player silent;
    silent.graph.audio = false;
    silent.Open(true);
    silent.controller.OnMessage(WM_HELPER_MUTE, 0, 0);
    EXPECT_FALSE(silent.graph.muted);
    EXPECT_TRUE(silent.host.errors.empty());
}

TEST(PlayerDisplay, FullScreenMovesTheVideoAndBack) {
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        Player p;
        p.Open(embedded);
        p.controller.OnKey(vk::HOME);
        EXPECT_TRUE(p.controller.FullScreen());
        EXPECT_TRUE(p.host.inFullScreen);
        EXPECT_EQ(p.graph.owner, FULL_SCREEN_WINDOW);
        EXPECT_EQ(p.graph.rect, (VideoRect{0, 0, 1280, 1024}));
        if (!embedded) {
            EXPECT_FALSE(p.host.ownShown);
        }
        // Ends, sizes and embedding are not changed from full screen.
        p.controller.OnKey(vk::END);
        EXPECT_EQ(p.controller.Embedded(), embedded);
        p.controller.OnMessage(WM_HELPER_DISPLAY, 1, 0);
        EXPECT_EQ(p.graph.owner, FULL_SCREEN_WINDOW);
        p.controller.OnKey(vk::ESCAPE);
        EXPECT_FALSE(p.controller.FullScreen());
        EXPECT_FALSE(p.host.inFullScreen);
        EXPECT_EQ(p.graph.owner, embedded ? HOST_WINDOW : OWN_WINDOW);
        if (!embedded) {
            EXPECT_TRUE(p.host.ownShown);
        }
        EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_DISPLAY, 3, 0)}));
    }
}

TEST(PlayerDisplay, AnotherVideoInFullScreenTakesTheVideoOutBeforeTheWindowGoes) {
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        Player p;
        p.Open(embedded);
        p.controller.OnKey(vk::HOME);
        ASSERT_EQ(p.graph.owner, FULL_SCREEN_WINDOW);
        p.host.carrierText = "/v/next.avi";
        p.controller.OnMessage(WM_HELPER_NAVIGATE, 100, CARRIER_WINDOW);
        EXPECT_FALSE(p.host.inFullScreen);
        EXPECT_EQ(p.host.ownerWhenFullScreenLeft, embedded ? HOST_WINDOW : OWN_WINDOW);
        EXPECT_FALSE(p.controller.FullScreen());
        EXPECT_EQ(p.graph.openedPath, "/v/next.avi");
        EXPECT_EQ(p.graph.owner, embedded ? HOST_WINDOW : OWN_WINDOW);
        EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    }
}

TEST(PlayerDisplay, ViewerDisplayRequests) {
    Player p;
    p.Open(true);
    p.host.hostClient = {800, 450};
    p.controller.OnMessage(WM_HELPER_DISPLAY, 1, 0);
    EXPECT_EQ(p.graph.rect, (VideoRect{0, 0, 800, 450}));
    p.controller.OnMessage(WM_HELPER_DISPLAY, 2, 0);
    EXPECT_TRUE(p.controller.FullScreen());
    p.controller.OnMessage(WM_HELPER_DISPLAY, 2, 0);
    EXPECT_FALSE(p.controller.FullScreen());
    p.controller.OnMessage(WM_HELPER_DISPLAY, 0, 0);
    EXPECT_FALSE(p.controller.Embedded());
    EXPECT_EQ(p.graph.owner, OWN_WINDOW);
    EXPECT_EQ(p.host.ownClient, (VideoSize{320, 240}));
    EXPECT_TRUE(p.host.ownShown);
    p.controller.OnMessage(WM_HELPER_DISPLAY, 7, 0);
    EXPECT_EQ(p.graph.owner, OWN_WINDOW);
}

TEST(PlayerDisplay, EndMovesTheVideoOutAndBackIn) {
    Player p;
    p.Open(true);
    p.controller.OnKey(vk::END);
    EXPECT_FALSE(p.controller.Embedded());
    EXPECT_EQ(p.graph.owner, OWN_WINDOW);
    EXPECT_EQ(p.host.ownClient, (VideoSize{320, 240}));
    EXPECT_TRUE(p.host.ownShown);
    p.controller.OnKey(vk::END);
    EXPECT_TRUE(p.controller.Embedded());
    EXPECT_EQ(p.graph.owner, HOST_WINDOW);
    EXPECT_EQ(p.graph.rect, (VideoRect{0, 0, 640, 360}));
    EXPECT_FALSE(p.host.ownShown);
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_DISPLAY, 0, 0),
                                              ToViewer(WM_HELPER_DISPLAY, 1, 0)}));
}

TEST(PlayerDisplay, EndWithoutAHostStaysInTheOwnWindow) {
    Player p;
    p.Open(false, false);
    p.controller.OnKey(vk::END);
    EXPECT_FALSE(p.controller.Embedded());
    EXPECT_EQ(p.graph.owner, OWN_WINDOW);
}

TEST(PlayerDisplay, SizeToggleAndFitWithBlackBars) {
    Player p;
    p.Open(false);
    p.host.shift = true;
    p.controller.OnKey(vk::HOME);
    EXPECT_TRUE(p.controller.HalfSize());
    EXPECT_EQ(p.host.ownClient, (VideoSize{160, 120}));
    p.controller.OnKey(vk::HOME);
    EXPECT_FALSE(p.controller.HalfSize());
    EXPECT_EQ(p.host.ownClient, (VideoSize{320, 240}));
    struct Row {
        const char* name;
        VideoSize client;
        VideoRect rect;
    };
    const Row rows[] = {
        {"wider: pillarbox", {800, 300}, {200, 0, 400, 300}},
        {"taller: letterbox", {400, 600}, {0, 150, 400, 300}},
        {"exact", {640, 480}, {0, 0, 640, 480}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        p.host.ownClient = row.client;
        p.controller.OnWindowResized(row.client.width, row.client.height);
        EXPECT_EQ(p.graph.rect, row.rect);
    }
}

TEST(PlayerMessages, NavigateJumpsOrOpensAnotherFile) {
    Player p;
    p.Open(true);
    p.graph.seeks.clear();
    p.controller.OnMessage(WM_HELPER_NAVIGATE, 250, 0);
    EXPECT_EQ(p.graph.seeks, (std::vector<double>{25 * S / 10}));
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_TIME, 250, 1000),
                                              ToViewer(WM_HELPER_NAVIGATE, 0, 0)}));
    p.host.posted.clear();
    p.host.carrierText = "/v/other clip.mp4";
    p.controller.OnMessage(WM_HELPER_NAVIGATE, 4321, CARRIER_WINDOW);
    EXPECT_EQ(p.graph.openedPath, "/v/other clip.mp4");
    EXPECT_DOUBLE_EQ(p.graph.openedAt.back(), 4321 * 0.01);
    EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_HELLO, 0, 0),
                                              ToViewer(WM_HELPER_NAVIGATE, 0, 0)}));
    // A carrier that vanished changes nothing.
    p.host.posted.clear();
    p.controller.OnMessage(WM_HELPER_NAVIGATE, 100, 0x777);
    EXPECT_EQ(p.graph.openedPath, "/v/other clip.mp4");
    EXPECT_TRUE(p.host.posted.empty());
}

TEST(PlayerMessages, MessagesDuringABoxWaitForItAndTheLatestNavigateWins) {
    Player p;
    p.Open(true);
    p.graph.opens = false;
    p.host.carrierText = "/v/missing.avi";
    p.host.whileBoxShown = [&] {
        p.graph.opens = true;
        p.host.carrierText = "/v/second.avi";
        p.controller.OnMessage(WM_HELPER_NAVIGATE, 100, CARRIER_WINDOW);
        p.controller.OnMessage(WM_HELPER_MUTE, 0, 0);
        p.controller.OnMessage(WM_HELPER_NAVIGATE, 300, CARRIER_WINDOW);
        p.controller.OnWheel(-120);
        p.controller.OnMouse(MouseMessage::MIDDLE_DOWN, 0, 10);
        // Nothing of it is handled while the box is up.
        EXPECT_EQ(p.host.errors.size(), 1u);
        EXPECT_EQ(p.graph.openedPath, "/v/missing.avi");
        EXPECT_TRUE(p.host.later.empty());
    };
    p.controller.OnMessage(WM_HELPER_NAVIGATE, 0, CARRIER_WINDOW);
    EXPECT_EQ(p.host.errors, (std::vector<std::string>{NOT_SUPPORTED_TEXT}));
    EXPECT_EQ(p.controller.State(), PLAYER_CLOSED);
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_NAVIGATE, 0, 1)}));
    ASSERT_EQ(p.host.later.size(), 1u);
    p.host.posted.clear();
    p.graph.openedAt.clear();
    p.host.RunLater();
    EXPECT_EQ(p.graph.openedPath, "/v/second.avi");
    EXPECT_EQ(p.graph.openedAt, (std::vector<double>{3 * S}));
    EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    EXPECT_EQ(p.host.errors.size(), 1u);
    // The wheel went with the box; the viewer hears only of the new video.
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_HELLO, 0, 0),
                                              ToViewer(WM_HELPER_NAVIGATE, 0, 0)}));
}

TEST(PlayerMessages, RunstateZeroDestroysAndDestructionIsReported) {
    Player p;
    p.Open(true);
    p.controller.OnMessage(WM_HELPER_RUNSTATE, 0, 0);
    EXPECT_TRUE(p.host.destroyed);
    p.controller.OnDestroy();
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_RUNSTATE, 0, 0)}));
}

class PlayerCapture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_folder.empty()); }
    std::string Video() const { return m_folder + "/clip.avi"; }
    testing::TempFolder m_temporary;
    std::string m_folder = m_temporary.Path();
};

TEST_F(PlayerCapture, YesWritesTheFrameNamedAfterThePositionOnce) {
    Player p;
    p.controller.Start(Video(), 0, VIEWER_WINDOW, HOST_WINDOW, true);
    p.controller.OnOpenCommand();
    p.host.posted.clear();
    p.graph.position = 12.3456789;
    // A temporary of a writer that was killed, from a process id no process
    // can have.
    std::filesystem::create_directory(m_folder + "/jpg");
    const std::string stale = m_folder + "/jpg/.tofra-2147483647-1-abcdefgh.tmp";
    { std::ofstream(stale) << "half"; }
    p.controller.OnKey(vk::Function(4));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(p.host.questions, (std::vector<std::string>{CAPTURE_QUESTION_TEXT}));
    const std::string name = m_folder + "/jpg/clip.avi.0001234.jpg";
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    ASSERT_EQ(p.host.decodedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(p.host.decodedAt.front(), 12.3456789);
    EXPECT_EQ(p.Posts(), (std::vector<Posted>{ToViewer(WM_HELPER_FRAME_SAVED, 0, 0)}));
    EXPECT_EQ(p.controller.State(), PLAYER_RUNNING);
    EXPECT_FALSE(p.graph.paused);

    // The same hundredth again: nothing decoded or written, still reported.
    const auto written = std::filesystem::last_write_time(name);
    p.graph.position = 12.345;
    p.controller.OnMessage(WM_HELPER_CAPTURE, 0, 0);
    EXPECT_EQ(p.host.decodedAt.size(), 1u);
    EXPECT_EQ(std::filesystem::last_write_time(name), written);
    EXPECT_EQ(p.Posts().size(), 2u);
}

TEST_F(PlayerCapture, WhatIsAskedAndWhatComesOfIt) {
    struct Row {
        const char* name;
        bool paused;
        bool fullScreen;
        bool decodable;
        bool answer;
        size_t questions;
        bool saved;
        PlayerState state;
    };
    const Row rows[] = {
        {"no: resumes a running video", false, false, true, false, 1, false, PLAYER_RUNNING},
        {"yes while paused stays paused", true, false, true, true, 1, true, PLAYER_PAUSED},
        {"full screen does nothing", false, true, true, true, 0, false, PLAYER_RUNNING},
        {"no video stream: silent, paused", false, false, false, true, 0, false, PLAYER_PAUSED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player p;
        p.host.decodable = row.decodable;
        p.host.answer = row.answer;
        p.controller.Start(Video(), 0, VIEWER_WINDOW, HOST_WINDOW, true);
        p.controller.OnOpenCommand();
        if (row.paused) p.controller.OnKey(vk::SPACE);
        if (row.fullScreen) p.controller.OnKey(vk::HOME);
        p.host.posted.clear();
        p.graph.position = 2 * S;
        p.controller.CaptureFrame();
        EXPECT_EQ(p.host.questions.size(), row.questions);
        EXPECT_EQ(std::filesystem::exists(m_folder + "/jpg/clip.avi.0000200.jpg"), row.saved);
        EXPECT_EQ(p.Posts().empty(), !row.saved);
        EXPECT_EQ(p.controller.State(), row.state);
        std::filesystem::remove_all(m_folder + "/jpg");
    }
}

}  // namespace
}  // namespace tofra
