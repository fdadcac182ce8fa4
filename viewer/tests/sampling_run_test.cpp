// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling run's states and messages, driven through a recording host.
#include "viewer/core/sampling_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "common/protocol.h"

namespace tofra {
namespace {

constexpr WindowId DIALOG = 0xd0;
constexpr WindowId PATH = 0x108;
constexpr WindowId POSITION = 0x110;

std::string MessageName(uint32_t number) {
    switch (number) {
        case WM_SAMPLE_VIDEO:
            return "VIDEO";
        case WM_SAMPLER_QUIT:
            return "QUIT";
        default:
            return std::to_string(number);
    }
}

class RecordingHost : public SamplingRunHost {
  public:
    std::vector<std::string> log;
    std::set<std::string> missingPrograms;
    std::set<std::string> absentFrames;  // every other frame was written by the run
    std::set<std::string> olderFrames;

    std::vector<std::string> Take() { return std::exchange(log, {}); }

    bool StartHelper(const CommandLine& line) override {
        const bool started = !missingPrograms.contains(line.program);
        log.push_back("start " + line.program + " " + line.tail + (started ? "" : " failed"));
        return started;
    }
    std::string HelperPath(const std::string& program) override { return "/bin/" + program; }
    void Post(WindowId target, uint32_t number, uint32_t wParam, uint32_t lParam) override {
        std::ostringstream line;
        line << "post " << std::hex << target << " " << MessageName(number) << " " << wParam << " "
             << lParam;
        log.push_back(line.str());
    }
    void ShowPath(const std::string& text) override { log.push_back("path '" + text + "'"); }
    void ShowCounter(const std::string& text) override { log.push_back("counter " + text); }
    void ShowPosition(const std::string& text) override { log.push_back("position " + text); }
    void ShowRunning(bool running) override { log.push_back(running ? "running" : "idle"); }
    void ShowProgress(int permille, int frames) override {
        log.push_back("bar " + std::to_string(permille) + " " + std::to_string(frames));
    }
    void MoveToCorner() override { log.push_back("corner"); }
    void ShowInvalidTimes() override { log.push_back("invalid"); }
    void ShowStartFailure(const std::string& path) override { log.push_back("failure " + path); }
    FrameFile FrameFileState(const std::string& framePath) override {
        log.push_back("frame? " + framePath);
        if (absentFrames.contains(framePath)) return FrameFile::ABSENT;
        return olderFrames.contains(framePath) ? FrameFile::FROM_BEFORE : FrameFile::FROM_THIS_RUN;
    }
    void Close(bool ok) override { log.push_back(ok ? "close ok" : "close cancel"); }
};

// One event and what the host was asked to do on it.
struct Step {
    // ok [s i e] | cancel | ready W | progress N | done | quit | length I S,
    // or the frame file P: absent P | older P (there before the run) | write P
    std::string event;
    std::vector<std::string> expected;
};

struct RunRow {
    const char* name;
    std::vector<std::string> videos;
    std::vector<Step> steps;
    std::set<std::string> missingPrograms = {};
};

void Apply(SamplingRun& run, RecordingHost& host, const std::string& event) {
    std::istringstream words(event);
    std::string verb;
    words >> verb;
    if (verb == "ok") {
        std::string start = "0", interval = "1", end = "3";
        words >> start >> interval >> end;
        run.OnStartStop(start, interval, end);
    } else if (verb == "cancel") {
        run.OnCancel();
    } else if (verb == "ready") {
        uint32_t window = 0;
        words >> std::hex >> window;
        run.OnMessage(WM_SAMPLER_READY, window, 0);
    } else if (verb == "progress") {
        uint32_t position = 0;
        words >> position;
        run.OnMessage(WM_SAMPLE_PROGRESS, position, 0);
    } else if (verb == "done") {
        run.OnMessage(WM_SAMPLE_VIDEO_DONE, 0, 0);
    } else if (verb == "quit") {
        run.OnMessage(WM_SAMPLER_QUIT, 0, 0);
    } else if (verb == "absent" || verb == "older" || verb == "write") {
        std::string path;
        words >> path;
        if (verb == "absent") host.absentFrames.insert(path);
        if (verb == "older") host.olderFrames.insert(path);
        if (verb == "write") host.absentFrames.erase(path);
    } else if (verb == "length") {
        std::size_t index = 0;
        double seconds = 0;
        words >> index >> seconds;
        run.SetVideoLength(index, seconds);
    } else {
        ADD_FAILURE() << "unknown event " << event;
    }
}

class SamplingRunTest : public ::testing::TestWithParam<RunRow> {};

TEST_P(SamplingRunTest, Steps) {
    const RunRow& row = GetParam();
    RecordingHost host;
    host.missingPrograms = row.missingPrograms;
    SamplingRun run(host, {DIALOG, PATH, POSITION}, SamplingTimes{});
    run.SetList(SamplingListOf(row.videos));
    host.Take();
    for (const Step& step : row.steps) {
        SCOPED_TRACE(step.event);
        Apply(run, host, step.event);
        EXPECT_EQ(host.Take(), step.expected);
    }
}

const std::string SAMPLING_LINE = "start sampling 0.000000 1.000000 3.000000 d0";
const std::string BEXMO_LINE = "start bexmo 0 100 300 d0";

INSTANTIATE_TEST_SUITE_P(
    Runs, SamplingRunTest,
    ::testing::Values(
        RunRow{"WholeListThenClosesWithOk",
               {"/v/a.avi", "/v/b.mpg"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"progress 0", {"position 0.00", "bar 0 0"}},
                {"progress 100", {"position 1.00", "frame? /v/jpg/a.avi.0000000.jpg", "bar 0 1"}},
                {"done",
                 {"path '/v/b.mpg'", "post 5 VIDEO 108 110", "frame? /v/jpg/a.avi.0000100.jpg",
                  "bar 500 2", "counter 2/2"}},
                {"progress 7", {"position 0.07", "bar 500 2"}},
                {"done", {"frame? /v/jpg/b.mpg.0000007.jpg", "bar 1000 3", "post 5 QUIT 0 0"}},
                {"quit", {"close ok"}}}},
        RunRow{
            "BarAdvancesWithinAVideoOfKnownLength",
            {"/v/a.avi", "/v/b.avi"},
            {{"length 0 2", {}},
             {"ok 0 1 3", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
             {"ready 5", {"post 5 VIDEO 108 0"}},
             {"progress 100", {"position 1.00", "bar 250 0"}},
             {"progress 200", {"position 2.00", "frame? /v/jpg/a.avi.0000100.jpg", "bar 500 1"}}}},
        RunRow{"FramesCountedWhenTheyLandOnlyThoseOfTheRun",
               {"/v/a.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"absent /v/jpg/a.avi.0000000.jpg", {}},
                {"older /v/jpg/a.avi.0000100.jpg", {}},
                {"progress 0", {"position 0.00", "bar 0 0"}},
                {"progress 100", {"position 1.00", "frame? /v/jpg/a.avi.0000000.jpg", "bar 0 0"}},
                {"progress 100",
                 {"position 1.00", "frame? /v/jpg/a.avi.0000000.jpg",
                  "frame? /v/jpg/a.avi.0000100.jpg", "bar 0 0"}},
                {"progress 200", {"position 2.00", "frame? /v/jpg/a.avi.0000000.jpg", "bar 0 0"}},
                {"write /v/jpg/a.avi.0000000.jpg", {}},
                {"done",
                 {"frame? /v/jpg/a.avi.0000000.jpg", "frame? /v/jpg/a.avi.0000200.jpg",
                  "bar 1000 2", "post 5 QUIT 0 0"}}}},
        RunRow{"InvalidTimesStartNothing",
               {"/v/a.avi"},
               {{"ok 0 0 3", {"invalid"}},
                {"ok -1 1 3", {"invalid"}},
                {"ok 0 1 -2", {"invalid"}},
                {"ok x 1 3",
                 {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}}}},
        RunRow{"EmptyListStartsNothing", {}, {{"ok", {}}, {"cancel", {"close cancel"}}}},
        RunRow{"RealMediaFirstMovesToTheCorner",
               {"/v/x.rm"},
               {{"ok",
                 {"path '/v/x.rm'", "counter 1/1", "running", "bar 0 0", "corner", BEXMO_LINE}}}},
        RunRow{"SwitchAbsorbsTheOldQuitAfterTheReady",
               {"/v/a.avi", "/v/x.rm"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"done",
                 {"bar 500 0", "path '/v/x.rm'", "counter 2/2", "post 5 QUIT 0 0", "corner",
                  BEXMO_LINE}},
                {"ready 9", {"post 9 VIDEO 108 0"}},
                {"quit", {}},
                {"done", {"bar 1000 0", "post 9 QUIT 0 0"}},
                {"quit", {"close ok"}}}},
        RunRow{"SwitchAbsorbsTheOldQuitBeforeTheReady",
               {"/v/a.avi", "/v/x.rm"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"done",
                 {"bar 500 0", "path '/v/x.rm'", "counter 2/2", "post 5 QUIT 0 0", "corner",
                  BEXMO_LINE}},
                {"quit", {}},
                {"ready 9", {"post 9 VIDEO 108 0"}},
                {"quit", {"path ' '", "idle"}}}},
        RunRow{
            "ChosenListBackToOrdinaryStartsSampling",
            {"/v/x.rm", "/v/a.avi"},
            {{"ok", {"path '/v/x.rm'", "counter 1/2", "running", "bar 0 0", "corner", BEXMO_LINE}},
             {"ready 9", {"post 9 VIDEO 108 0"}},
             {"done",
              {"bar 500 0", "path '/v/a.avi'", "counter 2/2", "post 9 QUIT 0 0", SAMPLING_LINE}}}},
        RunRow{"StopThenSamplingsDoneTellsItToQuit",
               {"/v/a.avi", "/v/b.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"ok", {"path ' '", "idle"}},
                {"progress 100", {"position 1.00"}},
                {"done", {"post 5 QUIT 0 0"}},
                {"quit", {}},
                {"cancel", {"close ok"}}}},
        RunRow{
            "StopThenBexmoEndsItself",
            {"/v/x.rm"},
            {{"ok", {"path '/v/x.rm'", "counter 1/1", "running", "bar 0 0", "corner", BEXMO_LINE}},
             {"ready 9", {"post 9 VIDEO 108 0"}},
             {"ok", {"path ' '", "idle"}},
             {"quit", {}},
             {"done", {}},
             {"cancel", {"close ok"}}}},
        RunRow{"StopBeforeTheReadyQuitsTheHelperWhenItComes",
               {"/v/a.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}},
                {"ok", {"path ' '", "idle"}},
                {"ready 5", {"post 5 QUIT 0 0"}},
                {"quit", {}},
                {"cancel", {"close cancel"}}}},
        RunRow{"StartAfterAStopBeginsAgainAtTheTop",
               {"/v/a.avi", "/v/b.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"done", {"path '/v/b.avi'", "post 5 VIDEO 108 110", "bar 500 0", "counter 2/2"}},
                {"ok", {"path ' '", "idle"}},
                {"done", {"post 5 QUIT 0 0"}},
                {"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"quit", {}},
                {"ready 6", {"post 6 VIDEO 108 0"}}}},
        RunRow{"HelperEndingMidRunGoesBackToIdle",
               {"/v/a.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"quit", {"path ' '", "idle"}},
                {"cancel", {"close ok"}}}},
        RunRow{"CloseWhileRunningTellsTheHelperToQuit",
               {"/v/a.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"cancel", {"path ' '", "post 5 QUIT 0 0", "close ok"}}}},
        RunRow{"CloseAfterAStopQuitsTheStoppedHelper",
               {"/v/a.avi"},
               {{"ok", {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"ok", {"path ' '", "idle"}},
                {"cancel", {"path ' '", "post 5 QUIT 0 0", "close ok"}}}},
        RunRow{"MissingHelperIsNamedAndTheDialogStaysIdle",
               {"/v/a.avi"},
               {{"ok",
                 {"path '/v/a.avi'", "counter 1/1", "running", "bar 0 0", SAMPLING_LINE + " failed",
                  "failure /bin/sampling", "idle"}},
                {"ready 5", {}},
                {"cancel", {"close cancel"}}},
               {"sampling"}},
        RunRow{"MissingHelperAtTheSwitch",
               {"/v/a.avi", "/v/x.rm"},
               {{"ok", {"path '/v/a.avi'", "counter 1/2", "running", "bar 0 0", SAMPLING_LINE}},
                {"ready 5", {"post 5 VIDEO 108 0"}},
                {"done",
                 {"bar 500 0", "path '/v/x.rm'", "counter 2/2", "post 5 QUIT 0 0", "corner",
                  BEXMO_LINE + " failed", "failure /bin/bexmo", "path ' '", "idle"}},
                {"quit", {}}},
               {"bexmo"}},
        RunRow{
            "StrayMessagesWhileIdleDoNothing",
            {"/v/a.avi"},
            {{"ready 5", {}}, {"done", {}}, {"quit", {}}, {"progress 1234", {"position 12.34"}}}}),
    [](const ::testing::TestParamInfo<RunRow>& row) { return std::string(row.param.name); });

TEST(SamplingTimes, ReadAsScanfWithinFifteenCharacters) {
    const SamplingTimes previous{1.0, 2.0, 3.0};
    EXPECT_EQ(ReadSamplingTimes("1.5", "0.25", "3", previous), (SamplingTimes{1.5, 0.25, 3.0}));
    EXPECT_EQ(ReadSamplingTimes("", "abc", " 7x", previous), (SamplingTimes{1.0, 2.0, 7.0}));
    EXPECT_EQ(ReadSamplingTimes("0000000000000001", "1", "1", previous),
              (SamplingTimes{0.0, 1.0, 1.0}));
    EXPECT_EQ(ReadSamplingTimes("5", "1", "2", previous), (SamplingTimes{5.0, 1.0, 2.0}));
    EXPECT_FALSE(ReadSamplingTimes("0", "0", "3", previous));
    EXPECT_FALSE(ReadSamplingTimes("-0.5", "1", "3", previous));
    EXPECT_FALSE(ReadSamplingTimes("0", "1", "-3", previous));
    EXPECT_FALSE(ReadSamplingTimes("nan", "1", "3", SamplingTimes{-1.0, 1.0, 1.0}));
}

TEST(SamplingTimes, CommandLinesOfBothHelpers) {
    const SamplingTimes times{1.5, 0.25, 3.0};
    EXPECT_EQ(SamplingCommandLineFor(SamplingKind::ORDINARY, times, 0x1a2b).tail,
              "1.500000 0.250000 3.000000 1a2b");
    EXPECT_EQ(SamplingCommandLineFor(SamplingKind::ORDINARY, times, 0x1a2b).program, "sampling");
    EXPECT_EQ(SamplingCommandLineFor(SamplingKind::REAL_MEDIA, times, 0x1a2b).tail,
              "150 25 300 1a2b");
    EXPECT_EQ(SamplingCommandLineFor(SamplingKind::REAL_MEDIA, times, 0x1a2b).program, "bexmo");
}

TEST(SamplingPosition, ShownAsSecondsWithTwoDecimals) {
    EXPECT_EQ(FormatSamplingPosition(1234), "12.34");
    EXPECT_EQ(FormatSamplingPosition(7), "0.07");
    EXPECT_EQ(FormatSamplingPosition(0), "0.00");
    EXPECT_EQ(FormatSamplingPosition(0xFFFFFFFFu), "42949672.95");
}

}  // namespace
}  // namespace tofra
