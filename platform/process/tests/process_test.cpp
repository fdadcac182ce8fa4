// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs beside us and recovering the command-line tail.
#include "platform/process/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

struct TailRow {
    const char* name;
    std::vector<const char*> arguments;  // after argv[0]
    std::optional<std::string> expected;
};

class CommandLineTailTest : public ::testing::TestWithParam<TailRow> {};

TEST_P(CommandLineTailTest, RecoversTail) {
    const TailRow& row = GetParam();
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    argv.push_back(nullptr);
    EXPECT_EQ(CommandLineTail(static_cast<int>(argv.size() - 1), argv.data()), row.expected);
}

const TailRow TAIL_ROWS[] = {
    {"NoArguments", {}, std::string()},
    {"OneArgumentAsItStands",
     {"/videos/a  b.avi 120 1a2b 3c4d 1"},
     std::string("/videos/a  b.avi 120 1a2b 3c4d 1")},
    {"OneEmptyArgument", {""}, std::string()},
    {"TypedPathWithBlank", {"/videos/a", "b.avi"}, std::string("/videos/a b.avi")},
    {"TypedFolderOfThreeWords",
     {"/home/u/my", "old", "pictures"},
     std::string("/home/u/my old pictures")},
    {"NegativeNumberIsNoOption",
     {"-1.000000 0.500000 3.000000 1a"},
     std::string("-1.000000 0.500000 3.000000 1a")},
    {"SingleDashIsNoOption", {"-", "x"}, std::string("- x")},
    {"Help", {"--help"}, std::nullopt},
    {"Version", {"--version"}, std::nullopt},
    {"OptionAfterPath", {"/videos/a.avi", "--from", "1"}, std::nullopt},
    {"BareDoubleDash", {"--"}, std::nullopt},
    {"Japanese", {"/ビデオ/動画 1.mpg"}, std::string("/ビデオ/動画 1.mpg")},
};

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTailTest, ::testing::ValuesIn(TAIL_ROWS),
                         [](const ::testing::TestParamInfo<TailRow>& row) {
                             return std::string(row.param.name);
                         });

TEST(ExeDirectoryTest, IsOurOwnFolderWithTrailingSlash) {
    const std::string directory = ExeDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(fs::path(directory + "process_test"), fs::read_symlink("/proc/self/exe"));
}

// The processes whose parent this process is, running or ended but not
// collected.
int ChildProcesses() {
    int children = 0;
    const std::string self = std::to_string(getpid());
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("PPid:", 0) == 0) {
                std::istringstream fields(line.substr(5));
                std::string parent;
                fields >> parent;
                children += parent == self ? 1 : 0;
                break;
            }
        }
    }
    return children;
}

class StartProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_folder / "with blank");
        // The program writes one line per argument it got, then its marker.
        std::ofstream script(Program());
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.$$\"\n"
                  "if [ -e /proc/$$/fd/57 ]; then echo inherited-57 >> \"$0.args.$$\"; fi\n"
                  "mv \"$0.args.$$\" \"$0.args\"\n";
        script.close();
        fs::permissions(Program(), fs::perms::owner_all);
    }
    std::string Directory() const { return (m_folder / "with blank").string() + "/"; }
    fs::path Program() const { return m_folder / "with blank" / "helper"; }

    // The arguments the program recorded, once it has.
    std::optional<std::vector<std::string>> WaitForArguments() const {
        const fs::path record = Program().string() + ".args";
        if (!testing::PollUntil([&] { return fs::exists(record); }, std::chrono::seconds(5))) {
            return std::nullopt;
        }
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    testing::TempFolder m_temporary;
    fs::path m_folder = m_temporary.Path();
};

TEST_F(StartProgramTest, PassesTheTailAsOneArgument) {
    const std::string tail = "/videos/a b.avi 1234 1a2b3c 4d5e 1";
    ASSERT_TRUE(StartProgram(Directory(), "helper", tail));
    const auto arguments = WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{tail});
}

TEST_F(StartProgramTest, EmptyTailPassesNoArgument) {
    ASSERT_TRUE(StartProgram(Directory(), "helper", ""));
    const auto arguments = WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_TRUE(arguments->empty());
}

TEST_F(StartProgramTest, LeavesNoZombie) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(StartProgram(Directory(), "helper", std::to_string(i)));
    }
    // Each child ends at once; once its reaper has collected it, no child is
    // left in any state (an uncollected one stays as a zombie).
    EXPECT_TRUE(testing::PollUntil([] { return ChildProcesses() == 0; }, std::chrono::seconds(3)))
        << ChildProcesses() << " children";
}

TEST_F(StartProgramTest, ChildInheritsNoDescriptorBeyondTheStandardThree) {
    const int file = open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(dup2(file, 57), 57);  // without close-on-exec
    close(file);
    const bool started = StartProgram(Directory(), "helper", "x");
    close(57);
    ASSERT_TRUE(started);
    const auto arguments = WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{"x"});
}

TEST_F(StartProgramTest, RefusesWhatCannotStart) {
    EXPECT_FALSE(StartProgram(Directory(), "missing", "x"));
    EXPECT_FALSE(StartProgram("", "sh", "-c true"));
    EXPECT_FALSE(StartProgram(Directory(), "", "x"));
    fs::permissions(Program(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(StartProgram(Directory(), "helper", "x"));
}

TEST(SpawnReapedTest, SearchesPathForBareName) {
    EXPECT_TRUE(SpawnReaped("true", {"true"}));
    EXPECT_FALSE(SpawnReaped("tofra-no-such-program", {"tofra-no-such-program"}));
    EXPECT_FALSE(SpawnReaped("true", {}));
}

}  // namespace
}  // namespace tofra
