// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping, timers and group jumps over lists of frame files and pictures.
#include "viewer/core/navigator.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tofra {
namespace {

// A display order of paths; the prefix lengths follow the frame-name rule:
// "<folder>/<video>.<7 digits>.jpg" groups by "<folder>/<video>".
class ListHost : public NavigatorHost {
  public:
    explicit ListHost(std::vector<std::string> paths, bool subfolders = false)
        : m_paths(std::move(paths)), m_subfolders(subfolders) {}

    int ImageCount() const override { return static_cast<int>(m_paths.size()); }
    int CurrentIndex() const override { return m_current; }
    void SetCurrentIndex(int index) override { m_current = index; }
    ImageEntry EntryAt(int index) const override {
        const std::string& path = m_paths.at(static_cast<size_t>(index));
        ImageEntry entry{path, 0, static_cast<uint32_t>(path.rfind('/') + 1)};
        const size_t dot = path.rfind('.');
        if (dot >= 8 && path[dot - 8] == '.' && path[dot - 7] >= '0' && path[dot - 7] <= '9') {
            entry.videoPrefixLength = static_cast<uint32_t>(dot - 8);
        }
        return entry;
    }
    bool SubfoldersOn() const override { return m_subfolders; }
    void ShowCurrent() override { shown.push_back(m_current); }
    int AutoAdvanceIntervalMs() const override { return advanceMs; }
    int FastStepIntervalMs() const override { return fastMs; }

    std::vector<int> shown;
    int advanceMs = 200;
    int fastMs = 50;

  private:
    std::vector<std::string> m_paths;
    bool m_subfolders;
    int m_current = 0;
};

// Timers that remember what runs and refuse the identifiers they are told to.
class RecordingTimers : public TimerService {
  public:
    bool StartTimer(int id, int intervalMs) override {
        if (refused.contains(id) || running.contains(id)) return false;
        running.insert(id);
        lastInterval = intervalMs;
        return true;
    }
    void KillTimer(int id) override { running.erase(id); }

    std::set<int> refused;
    std::set<int> running;
    int lastInterval = 0;
};

std::vector<std::string> Frames(const std::string& folder, const std::string& video, int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%07d", i * 100);
        paths.push_back(folder + "/" + video + "." + number + ".jpg");
    }
    return paths;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Ten frames of a.avi, five of b.avi, four of c.avi.
std::vector<std::string> ThreeVideos() {
    return Concat({Frames("/v/jpg", "a.avi", 10), Frames("/v/jpg", "b.avi", 5),
                   Frames("/v/jpg", "c.avi", 4)});
}

struct Fixture {
    explicit Fixture(std::vector<std::string> paths, bool subfolders = false)
        : host(std::move(paths), subfolders), navigator(host, timers) {}
    ListHost host;
    RecordingTimers timers;
    Navigator navigator;
};

struct JumpCase {
    const char* name;
    std::vector<std::string> paths;
    bool subfolders;
    int start;
    bool forward;
    bool skipNonFrames;
    int expected;
};

class GroupJumpTest : public testing::TestWithParam<JumpCase> {};

TEST_P(GroupJumpTest, LandsOnTheGroupStart) {
    const JumpCase& c = GetParam();
    Fixture f(c.paths, c.subfolders);
    f.host.SetCurrentIndex(c.start);
    f.navigator.Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
    f.navigator.GroupJump(c.forward, c.skipNonFrames);
    EXPECT_EQ(f.host.CurrentIndex(), c.expected);
    EXPECT_FALSE(f.navigator.TimerRunning());
    EXPECT_TRUE(f.timers.running.empty());
    // Only a real move shows a picture.
    EXPECT_EQ(f.host.shown.size(), c.expected == c.start ? 0u : 1u);
}

const std::vector<std::string> kPlainFolders = {"/p/a/1.jpg", "/p/a/2.jpg", "/p/b/1.jpg",
                                                "/p/b/2.jpg", "/p/b/3.jpg", "/p/c/1.jpg"};
const std::vector<std::string> kMixed =
    Concat({Frames("/m/jpg", "a.avi", 3), {"/m/jpg/photo.jpg"}, Frames("/m/jpg", "b.avi", 3)});

INSTANTIATE_TEST_SUITE_P(
    Lists, GroupJumpTest,
    testing::Values(
        // Third frame of the second video.
        JumpCase{"NextVideo", ThreeVideos(), false, 12, true, false, 15},
        JumpCase{"PreviousVideoStart", ThreeVideos(), false, 12, false, false, 0},
        JumpCase{"NextWrapsToFirstVideo", ThreeVideos(), false, 16, true, false, 0},
        JumpCase{"PreviousWrapsToLastVideo", ThreeVideos(), false, 2, false, false, 15},
        JumpCase{"FromSecondVideoStartBack", ThreeVideos(), false, 10, false, false, 0},
        JumpCase{"OneVideoOnlyStays", Frames("/v/jpg", "a.avi", 6), false, 3, true, false, 3},
        JumpCase{"OneVideoOnlyStaysBackward", Frames("/v/jpg", "a.avi", 6), false, 3, false, false,
                 3},
        // Same video name in another folder is another video.
        JumpCase{"SameNameOtherFolder",
                 Concat({Frames("/x/jpg", "a.avi", 3), Frames("/y/jpg", "a.avi", 3)}), true, 1,
                 true, false, 3},
        // A plain picture between videos is a stop of its own...
        JumpCase{"PlainPictureStops", kMixed, false, 1, true, false, 3},
        // ...unless plain pictures are skipped.
        JumpCase{"PlainPictureSkipped", kMixed, false, 1, true, true, 4},
        JumpCase{"PlainPictureSkippedBackward", kMixed, false, 5, false, true, 0},
        JumpCase{"BackToPlainRun", kMixed, false, 5, false, false, 3},
        // Plain pictures: nothing without subfolders, folders with them.
        JumpCase{"PlainWithoutSubfolders", kPlainFolders, false, 0, true, false, 0},
        JumpCase{"NextFolder", kPlainFolders, true, 1, true, false, 2},
        JumpCase{"PreviousFolderLastPicture", kPlainFolders, true, 3, false, false, 1},
        JumpCase{"NextFolderWraps", kPlainFolders, true, 5, true, false, 0},
        JumpCase{"PreviousFolderWraps", kPlainFolders, true, 0, false, false, 5},
        JumpCase{
            "OneFolderGoesToFirst", {"/q/1.jpg", "/q/2.jpg", "/q/3.jpg"}, true, 2, true, false, 0}),
    [](const testing::TestParamInfo<JumpCase>& row) { return std::string(row.param.name); });

struct StepCase {
    const char* name;
    int count;
    int start;
    bool next;
    int expected;
};

class SingleStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(SingleStepTest, WrapsAtBothEnds) {
    const StepCase& c = GetParam();
    std::vector<std::string> paths;
    for (int i = 0; i < c.count; ++i) paths.push_back("/s/" + std::to_string(i) + ".jpg");
    Fixture g(paths);
    g.host.SetCurrentIndex(c.start);
    g.navigator.Toggle(StepTimerKind::FAST_FORWARD, FAST_STEP_TIMER_BASE);
    ASSERT_TRUE(g.navigator.TimerRunning());
    g.navigator.Execute({c.next ? StepOp::NEXT : StepOp::PREVIOUS});
    EXPECT_EQ(g.host.CurrentIndex(), c.expected);
    EXPECT_EQ(g.host.shown, std::vector<int>{c.expected});
    EXPECT_FALSE(g.navigator.TimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Steps, SingleStepTest,
                         testing::Values(StepCase{"NextInside", 5, 2, true, 3},
                                         StepCase{"NextAtLastWraps", 5, 4, true, 0},
                                         StepCase{"PreviousInside", 5, 2, false, 1},
                                         StepCase{"PreviousAtFirstWraps", 5, 0, false, 4},
                                         StepCase{"SingleStaysNext", 1, 0, true, 0}),
                         [](const testing::TestParamInfo<StepCase>& row) {
                             return std::string(row.param.name);
                         });

std::vector<std::string> Pictures(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back("/t/" + std::to_string(i) + ".jpg");
    return paths;
}

struct TimerCase {
    const char* name;
    StepTimerKind kind;
    int start;
    std::vector<int> shownByTicks;  // positions shown by ticks until the timer stops
};

class TimerTickTest : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTickTest, StopsAtTheEndWithoutWrapping) {
    const TimerCase& c = GetParam();
    Fixture f(Pictures(4));
    f.host.SetCurrentIndex(c.start);
    f.navigator.Toggle(c.kind, AUTO_ADVANCE_TIMER_BASE);
    ASSERT_TRUE(f.navigator.TimerRunning());
    for (int tick = 0; tick < 10 && f.navigator.TimerRunning(); ++tick) f.navigator.Tick();
    EXPECT_EQ(f.host.shown, c.shownByTicks);
    EXPECT_FALSE(f.navigator.TimerRunning());
    EXPECT_TRUE(f.timers.running.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTickTest,
    testing::Values(TimerCase{"AdvanceRunsToLast", StepTimerKind::AUTO_ADVANCE, 1, {2, 3}},
                    TimerCase{"AdvanceAtLastStopsAtOnce", StepTimerKind::AUTO_ADVANCE, 3, {}},
                    TimerCase{"FastForwardToLast", StepTimerKind::FAST_FORWARD, 0, {1, 2, 3}},
                    TimerCase{"RewindToFirst", StepTimerKind::FAST_REWIND, 3, {2, 1, 0}},
                    TimerCase{"RewindAtFirstStopsAtOnce", StepTimerKind::FAST_REWIND, 0, {}}),
    [](const testing::TestParamInfo<TimerCase>& row) { return std::string(row.param.name); });

TEST(NavigatorTimer, SpaceDuringFastForwardOnlyStopsIt) {
    Fixture f(Pictures(10));
    const StepCommand space = MainWindowCommand(ActionForTreeKey(0x20, false));
    f.navigator.Execute(MainWindowCommand(NavigationAction::TOGGLE_FAST_FORWARD));
    ASSERT_TRUE(f.navigator.TimerRunning());
    EXPECT_EQ(f.timers.lastInterval, 50);
    f.navigator.Execute(space);
    EXPECT_FALSE(f.navigator.TimerRunning());
    EXPECT_TRUE(f.timers.running.empty());
    f.navigator.Execute(space);
    ASSERT_TRUE(f.navigator.TimerRunning());
    EXPECT_EQ(f.timers.lastInterval, 200);
    EXPECT_FALSE(f.navigator.TimerBackward());
}

TEST(NavigatorTimer, ChangedIntervalsApplyFromTheNextStart) {
    Fixture f(Pictures(10));
    const StepCommand advance = MainWindowCommand(NavigationAction::TOGGLE_AUTO_ADVANCE);
    f.navigator.Execute(advance);
    ASSERT_EQ(f.timers.lastInterval, 200);
    f.host.advanceMs = 700;
    f.host.fastMs = 30;
    f.navigator.Tick();
    EXPECT_EQ(f.timers.running.size(), 1u);
    EXPECT_EQ(f.timers.lastInterval, 200);
    f.navigator.Execute(advance);  // stops
    f.navigator.Execute(advance);
    EXPECT_EQ(f.timers.lastInterval, 700);
    f.navigator.Execute(MainWindowCommand(NavigationAction::TOGGLE_FAST_FORWARD));
    f.navigator.Execute(MainWindowCommand(NavigationAction::TOGGLE_FAST_FORWARD));
    EXPECT_EQ(f.timers.lastInterval, 30);
}

TEST(NavigatorTimer, RepeatedRestartsKeepOneTimerRunning) {
    Fixture f(Pictures(10));
    const StepCommand chord = FullScreenMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON | MK_MBUTTON);
    for (int i = 0; i < 3; ++i) f.navigator.Execute(chord);
    EXPECT_TRUE(f.navigator.TimerRunning());
    EXPECT_EQ(f.timers.running, std::set<int>{FAST_STEP_TIMER_BASE});
    // The main window's chord toggles instead.
    f.navigator.StopTimer();
    const StepCommand mainChord =
        MainWindowMouse(MouseMessage::RIGHT_DOWN, MK_RBUTTON | MK_MBUTTON);
    f.navigator.Execute(mainChord);
    EXPECT_TRUE(f.navigator.TimerRunning());
    f.navigator.Execute(mainChord);
    EXPECT_FALSE(f.navigator.TimerRunning());
}

TEST(NavigatorTimer, RefusedIdentifiersTryTheNext) {
    Fixture f(Pictures(3));
    f.timers.refused = {FAST_STEP_TIMER_BASE, FAST_STEP_TIMER_BASE + 1};
    f.navigator.Restart(StepTimerKind::FAST_REWIND, FAST_STEP_TIMER_BASE);
    EXPECT_EQ(f.navigator.TimerId(), FAST_STEP_TIMER_BASE + 2);
    EXPECT_TRUE(f.navigator.TimerBackward());
    f.navigator.StopTimer();
    EXPECT_TRUE(f.timers.running.empty());
}

TEST(NavigatorTimer, AllIdentifiersRefusedLeavesNoTimer) {
    Fixture f(Pictures(3));
    for (int id = AUTO_ADVANCE_TIMER_BASE; id < AUTO_ADVANCE_TIMER_BASE + MAX_TIMER_ID_TRIES;
         ++id) {
        f.timers.refused.insert(id);
    }
    f.navigator.Toggle(StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE);
    EXPECT_FALSE(f.navigator.TimerRunning());
}

TEST(NavigatorTimer, EmptyListDoesNothing) {
    Fixture f({});
    for (StepOp op : {StepOp::NEXT, StepOp::PREVIOUS, StepOp::TOGGLE_TIMER, StepOp::NEXT_GROUP,
                      StepOp::PREVIOUS_GROUP}) {
        f.navigator.Execute({op, StepTimerKind::AUTO_ADVANCE, AUTO_ADVANCE_TIMER_BASE});
    }
    EXPECT_FALSE(f.navigator.TimerRunning());
    EXPECT_TRUE(f.host.shown.empty());
}

}  // namespace
}  // namespace tofra
