// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt start-up every Qt program shares, seen from outside: Qt's own
// options on the command line neither move a program off the X display nor
// abort it inside Qt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"

extern char** environ;

namespace tofra {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Starts `arguments` with stderr going to `errors`; 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& errors) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.data()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

class QtStartTest : public ::testing::Test {
  protected:
    std::string Program(const char* name) const { return Env("TOFRA_BIN_DIR") + "/" + name; }
    std::string Errors() const { return m_folder.Join("stderr"); }
    testing::TempFolder m_folder;
};

TEST_F(QtStartTest, AMissingDisplayNamedOnTheCommandLineEndsWithOneLine) {
    for (const char* program : {"player", "tofra", "bexmo"}) {
        SCOPED_TRACE(program);
        // A path that exists: tofra names a missing one before it looks for X.
        const pid_t pid = Spawn({Program(program), "-display", ":199", m_folder.Path()}, Errors());
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(testing::WaitForExit(pid, std::chrono::seconds(20)).Exited(1));
        EXPECT_EQ(ReadAll(Errors()),
                  std::string(program) + ": cannot open the X display \":199\"\n");
    }
}

TEST_F(QtStartTest, PlatformOptionLeavesThePlayerOnTheXDisplay) {
    const std::string video = m_folder.Join("clip.mp4");
    const std::string make =
        Env("TOFRA_SOURCE_DIR") + "/scripts/make-test-video h264 '" + video + "' 2";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const pid_t pid = Spawn({Program("player"), "-platform", "offscreen", video}, Errors());
    ASSERT_NE(pid, 0);
    // Its caption ends with the file's path once the file is open, in a
    // window the X server shows.
    const std::string search =
        "xdotool search --onlyvisible --name '" + video + "$' >/dev/null 2>&1";
    const bool shown = testing::PollUntil([&] { return std::system(search.c_str()) == 0; },
                                          std::chrono::seconds(30), std::chrono::milliseconds(100));
    EXPECT_TRUE(shown) << ReadAll(Errors());
    kill(pid, SIGTERM);
    testing::WaitForExit(pid, std::chrono::seconds(20));
}

}  // namespace
}  // namespace tofra
