// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the default application and the user's command, seen by a
// recording stub program first on PATH.
#include "platform/shell/launch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temporary.Path().empty());
        // Each stub writes its name and arguments, one a line, then renames the
        // record into place so that a reader never sees half of it.
        for (const char* name : {"xdg-open", "recorder"}) {
            const fs::path stub = m_root / name;
            std::ofstream(stub) << "#!/bin/sh\n"
                                   "{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                   "done; } > \"$RECORD.tmp\"\n"
                                   "mv \"$RECORD.tmp\" \"$RECORD\"\n";
            chmod(stub.c_str(), 0755);
        }
        m_record = m_root / "record";
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_root.string() + ":" + m_oldPath).c_str(), 1);
        setenv("RECORD", m_record.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    // The stub's record, once it has been written (empty after 10 s).
    std::string Record() {
        testing::PollUntil([&] { return fs::exists(m_record); }, std::chrono::seconds(10));
        std::ifstream in(m_record);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    tofra::testing::TempFolder m_temporary;
    fs::path m_root = m_temporary.Path();
    fs::path m_record;
    std::string m_oldPath;
};

TEST_F(LaunchTest, OpensWithXdgOpen) {
    ASSERT_TRUE(OpenWithDefaultApplication("/videos/my clip.avi"));
    EXPECT_EQ(Record(), "xdg-open\n/videos/my clip.avi\n");
}

TEST_F(LaunchTest, CommandGetsThePathAsOneArgument) {
    struct Row {
        const char* prefix;
        const char* argument;
        const char* record;
    };
    for (const Row& row : {
             Row{"xdg-open", "/p/a.jpg", "xdg-open\n/p/a.jpg\n"},
             Row{"recorder --select", "/p/with space/b.jpg",
                 "recorder\n--select\n/p/with space/b.jpg\n"},
             Row{"  recorder 'two words' \"and $HOME\" ", "/p/$(id);x.jpg",
                 "recorder\ntwo words\nand $HOME\n/p/$(id);x.jpg\n"},
         }) {
        SCOPED_TRACE(row.prefix);
        fs::remove(m_record);
        ASSERT_TRUE(RunCommandWithArgument(row.prefix, row.argument));
        EXPECT_EQ(Record(), row.record);
    }
}

TEST_F(LaunchTest, RefusesWhatCannotStart) {
    for (const char* prefix : {"", "   ", "recorder 'open", "no-such-program-here"}) {
        SCOPED_TRACE(prefix);
        EXPECT_FALSE(RunCommandWithArgument(prefix, "/p/a.jpg"));
    }
    // A program any of them had started would have been under way before
    // this later one, whose record is the one left.
    ASSERT_TRUE(RunCommandWithArgument("recorder", "/p/later.jpg"));
    EXPECT_EQ(Record(), "recorder\n/p/later.jpg\n");
}

}  // namespace
}  // namespace tofra
