// SPDX-License-Identifier: GPL-3.0-or-later
// The tofra program's answers that need no display: options, a bad option,
// and the start without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/program_face.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentChanges;
using testing::ProgramResult;
using testing::RunProgram;

class ViewerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }

    ProgramResult Run(const std::vector<std::string>& arguments, EnvironmentChanges changes) {
        std::vector<std::string> argv = {testing::BinDir() + "/tofra"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        changes.push_back("XDG_CONFIG_HOME=" + m_configHome.string());
        return RunProgram(argv, changes, std::chrono::seconds(20));
    }

    bool SettingsWritten() const { return fs::exists(m_configHome / "tofra"); }

    testing::TempFolder m_temp;
    const fs::path m_configHome = m_temp.Path();
};

const EnvironmentChanges NO_DISPLAY = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

TEST_F(ViewerProgramTest, HelpAndVersionPrintToStdoutWithoutADisplay) {
    struct Row {
        std::vector<std::string> arguments;
        const char* begins;
    };
    const Row rows[] = {
        {{"--help"}, "usage: tofra [FOLDER | PICTURE]\n"},
        {{"--version"}, "tofra "},
        {{"/tmp", "--version"}, "tofra "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front());
        const ProgramResult result = Run(row.arguments, NO_DISPLAY);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.starts_with(row.begins)) << result.out;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(SettingsWritten());
}

TEST_F(ViewerProgramTest, HelpNamesTheKeysAndThisUsersSettingsFile) {
    const ProgramResult result = Run({"--help"}, NO_DISPLAY);
    EXPECT_EQ(result.exitCode, 0);
    for (const std::string& line :
         {std::string("  Enter, Backspace        next, previous picture\n"),
          std::string("  Home                    full screen"),
          "Settings: " + (m_configHome / "tofra" / "Tofra.ini").string() + "\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin:\n" << result.out;
    }
}

TEST_F(ViewerProgramTest, MissingPathIsNamedBeforeAnythingElse) {
    const ProgramResult result = Run({"/no such/place"}, NO_DISPLAY);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tofra: '/no such/place': No such file or directory\n" +
                              NoDisplayText("tofra", nullptr));
}

TEST_F(ViewerProgramTest, BadOptionEndsWithOneLine) {
    const ProgramResult result = Run({"--verbose"}, NO_DISPLAY);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tofra: unknown option --verbose\nTry 'tofra --help' for more information.\n");
    EXPECT_FALSE(SettingsWritten());
}

TEST_F(ViewerProgramTest, WithoutADisplayEndsWithExitCodeOneAndOneLine) {
    const EnvironmentChanges cases[] = {
        NO_DISPLAY,
        {"DISPLAY=:9999", "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0"},
    };
    for (const EnvironmentChanges& changes : cases) {
        SCOPED_TRACE(changes.front());
        const ProgramResult result = Run({"/tmp"}, changes);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        ASSERT_FALSE(result.err.empty());
        EXPECT_TRUE(result.err.starts_with("tofra: ")) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
    EXPECT_FALSE(SettingsWritten());
}

}  // namespace
}  // namespace tofra
