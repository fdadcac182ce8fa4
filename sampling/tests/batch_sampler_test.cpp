// SPDX-License-Identifier: GPL-3.0-or-later
// Option parsing and running of the command-line face.
#include "sampling/batch_sampler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sampling/tests/test_videos.h"

namespace tofra::sampling {
namespace {

using namespace tofra::testing;

struct ParseRow {
    const char* name;
    std::vector<std::string> arguments;
    bool ok;
    SamplingRange range;
    int jobs;
    std::vector<std::string> inputs;
};

class BatchOptionsParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(BatchOptionsParse, ReadsTheLine) {
    const ParseRow& row = GetParam();
    const BatchParse parse = ParseBatchOptions(row.arguments);
    ASSERT_EQ(parse.ok, row.ok) << parse.error;
    if (!row.ok) {
        EXPECT_FALSE(parse.error.empty());
        return;
    }
    EXPECT_EQ(parse.options.range.start, row.range.start);
    EXPECT_EQ(parse.options.range.interval, row.range.interval);
    EXPECT_EQ(parse.options.range.end, row.range.end);
    EXPECT_EQ(parse.options.jobs, row.jobs);
    EXPECT_EQ(parse.options.inputs, row.inputs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchOptionsParse,
    ::testing::Values(
        ParseRow{"Separate",
                 {"--from", "1.5", "--every", "0.25", "--to", "3", "a.avi"},
                 true,
                 {1.5, 0.25, 3},
                 1,
                 {"a.avi"}},
        ParseRow{"Equals",
                 {"--from=0", "--every=10", "--to=600", "--jobs=4", "v", "w"},
                 true,
                 {0, 10, 600},
                 4,
                 {"v", "w"}},
        ParseRow{"InputsAnywhere",
                 {"v", "--to", "2", "--every", "1", "w", "--from", "0"},
                 true,
                 {0, 1, 2},
                 1,
                 {"v", "w"}},
        ParseRow{"DoubleDashEndsOptions",
                 {"--from", "0", "--every", "1", "--to", "1", "--", "--odd.avi"},
                 true,
                 {0, 1, 1},
                 1,
                 {"--odd.avi"}},
        ParseRow{"EndBelowStartIsAllowed",
                 {"--from", "5", "--every", "1", "--to", "1", "v"},
                 true,
                 {5, 1, 1},
                 1,
                 {"v"}},
        ParseRow{"MissingTo", {"--from", "0", "--every", "1", "v"}, false, {}, 0, {}},
        ParseRow{
            "ZeroInterval", {"--from", "0", "--every", "0", "--to", "1", "v"}, false, {}, 0, {}},
        ParseRow{
            "NegativeStart", {"--from", "-1", "--every", "1", "--to", "1", "v"}, false, {}, 0, {}},
        ParseRow{
            "CommaDecimal", {"--from", "0,5", "--every", "1", "--to", "1", "v"}, false, {}, 0, {}},
        ParseRow{
            "NotANumber", {"--from", "nan", "--every", "1", "--to", "1", "v"}, false, {}, 0, {}},
        ParseRow{"ValueMissing", {"--from", "0", "--every", "1", "--to"}, false, {}, 0, {}},
        ParseRow{"NoInput", {"--from", "0", "--every", "1", "--to", "1"}, false, {}, 0, {}},
        ParseRow{"JobsZero",
                 {"--from", "0", "--every", "1", "--to", "1", "--jobs", "0", "v"},
                 false,
                 {},
                 0,
                 {}},
        ParseRow{"JobsWord",
                 {"--from", "0", "--every", "1", "--to", "1", "--jobs", "many", "v"},
                 false,
                 {},
                 0,
                 {}},
        ParseRow{
            "UnknownOption", {"--fro", "0", "--every", "1", "--to", "1", "v"}, false, {}, 0, {}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(BatchOptionsTest, HelpAndVersionNeedNothingElse) {
    EXPECT_TRUE(ParseBatchOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseBatchOptions({"--version"}).options.version);
    EXPECT_FALSE(ParseBatchOptions({"--help=yes"}).ok);
    EXPECT_NE(BatchUsage("sampling").find("--every"), std::string::npos);
}

TEST(BatchRunTest, SamplesFoldersAndFilesAndReportsFailures) {
    TempFolder folder;
    ASSERT_TRUE(MakeTestVideo("h264", fs::path(folder.Path()) / "one" / "a.mp4", 3));
    ASSERT_TRUE(MakeTestVideo("mpeg1", fs::path(folder.Path()) / "one" / "b.mpg", 3));
    ASSERT_TRUE(MakeTestVideo("mpeg4", fs::path(folder.Path()) / "c.avi", 3));
    BatchOptions options;
    options.range = {0, 1, 2};
    options.jobs = 2;
    options.inputs = {(fs::path(folder.Path()) / "one").string(),
                      (fs::path(folder.Path()) / "c.avi").string()};
    EXPECT_EQ(RunBatch(options, stderr, false), BATCH_ALL_SAMPLED);
    EXPECT_EQ(NamesIn(fs::path(folder.Path()) / "one" / "jpg").size(), 6u);
    for (const int frame : {0, 100, 200}) {
        ExpectFrameShows(fs::path(folder.Path()) / "one" / "jpg" / FrameName("b.mpg", frame), frame,
                         74);
        ExpectFrameShows(fs::path(folder.Path()) / "jpg" / FrameName("c.avi", frame), frame, 74);
    }
    options.inputs.push_back((fs::path(folder.Path()) / "missing.avi").string());
    EXPECT_EQ(RunBatch(options, stderr, false), BATCH_SOME_FAILED);
}

TEST(BatchRunTest, ProgressLineAndSummaryWhenAsked) {
    TempFolder folder;
    ASSERT_TRUE(MakeTestVideo("h264", fs::path(folder.Path()) / "a.mp4", 2));
    BatchOptions options;
    options.range = {0, 1, 2};
    options.inputs = {(fs::path(folder.Path()) / "a.mp4").string()};
    const fs::path log = fs::path(folder.Path()) / "progress";
    FILE* out = std::fopen(log.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RunBatch(options, out, true), BATCH_ALL_SAMPLED);
    std::fclose(out);
    std::ifstream in(log);
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string text = contents.str();
    EXPECT_NE(text.find("video 1 of 1  0.00 s  0 frames written  a.mp4"), std::string::npos)
        << text;
    EXPECT_NE(text.find("sampling: 1 of 1 videos sampled, 3 frames written\n"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace tofra::sampling
