// SPDX-License-Identifier: GPL-3.0-or-later
// Atomic replacement: permissions kept or respected, short temporaries, and
// the removal of those a killed writer left.
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

bool WriteText(int fd, const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_temporary.Path().empty()); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text, '\0');
        return text;
    }
    static mode_t ModeOf(const fs::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
    // Kills, with SIGKILL, a child process in the middle of writing `path`.
    static void KillWriterInTheMiddle(const fs::path& path) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplaceFileAtomically(path, [&](int fd) {
                WriteText(fd, "partial");
                WriteText(ready[1], "x");
                for (;;) ::pause();
                return true;
            });
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }

    testing::TempFolder m_temporary;
    fs::path folder = m_temporary.Path();
};

TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    const fs::path path = folder / "Tofra.ini";
    { std::ofstream(path) << "old"; }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(ReplaceFileAtomically(path, [](int fd) { return WriteText(fd, "new"); }),
              Replacement::DONE);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);

    const mode_t old = ::umask(022);
    const fs::path fresh = folder / "fresh";
    EXPECT_EQ(ReplaceFileAtomically(fresh, [](int fd) { return WriteText(fd, "x"); }),
              Replacement::DONE);
    ::umask(old);
    EXPECT_EQ(ModeOf(fresh), 0644u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tofra.ini", "fresh"}));
}

TEST_F(AtomicFileTest, AReadOnlyFileIsLeftAlone) {
    const fs::path path = folder / "Tofra.ini";
    { std::ofstream(path) << "mine"; }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    bool called = false;
    EXPECT_EQ(ReplaceFileAtomically(path,
                                    [&](int fd) {
                                        called = true;
                                        return WriteText(fd, "new");
                                    }),
              Replacement::READ_ONLY);
    EXPECT_FALSE(called);
    EXPECT_EQ(Read(path), "mine");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Names(), std::vector<std::string>{"Tofra.ini"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path path = folder / "frame.jpg";
    { std::ofstream(path) << "old"; }
    EXPECT_EQ(ReplaceFileAtomically(path,
                                    [](int fd) {
                                        WriteText(fd, "half");
                                        return false;
                                    }),
              Replacement::FAILED);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"frame.jpg"});
    EXPECT_EQ(ReplaceFileAtomically(folder / "missing" / "a.jpg", [](int) { return true; }),
              Replacement::FAILED);
}

TEST_F(AtomicFileTest, TheTemporaryIsShortAndHiddenWhateverTheName) {
    // Replacing a file goes through a named temporary.
    const std::string name(250, 'v');
    { std::ofstream(folder / name) << "old"; }
    std::string seen;
    EXPECT_EQ(ReplaceFileAtomically(folder / name,
                                    [&](int) {
                                        for (const std::string& n : Names()) {
                                            if (n != name) seen = n;
                                        }
                                        return true;
                                    }),
              Replacement::DONE);
    EXPECT_TRUE(IsTemporaryName(seen)) << seen;
    EXPECT_EQ(seen.front(), '.');
    EXPECT_LT(seen.size(), 64u);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
}

TEST_F(AtomicFileTest, StaleTemporariesOfKilledWritersGoAndLiveOnesStay) {
    // A writer killed in the middle of its write.
    // Replacements, which have named temporaries.
    { std::ofstream(folder / "a.jpg") << "old"; }
    { std::ofstream(folder / "c.jpg") << "old"; }
    ASSERT_NO_FATAL_FAILURE(KillWriterInTheMiddle(folder / "a.jpg"));
    std::vector<std::string> left = Names();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(IsTemporaryName(left.front())) << left.front();
    EXPECT_EQ(Read(folder / "a.jpg"), "old");
    left.resize(1);

    // Files of other patterns are never touched, and a live writer's
    // temporary stays while a second cleaner looks.
    { std::ofstream(folder / ".tofra-notes.tmp") << "user's"; }
    { std::ofstream(folder / "b.jpg") << "frame"; }
    std::vector<std::string> duringWrite;
    EXPECT_EQ(ReplaceFileAtomically(folder / "c.jpg",
                                    [&](int) {
                                        RemoveStaleTemporaries(folder);
                                        duringWrite = Names();
                                        return true;
                                    }),
              Replacement::DONE);
    // The killed writer's temporary is gone, the cleaner's own is there.
    ASSERT_EQ(duringWrite.size(), 5u);
    EXPECT_TRUE(IsTemporaryName(duringWrite[0])) << duringWrite[0];
    EXPECT_NE(duringWrite[0], left.front());
    EXPECT_EQ(duringWrite[1], ".tofra-notes.tmp");
    EXPECT_EQ(Names(), (std::vector<std::string>{".tofra-notes.tmp", "a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(AtomicFileTest, ANewFileShowsOnlyWholeAndAKilledWriterLeavesNothing) {
    std::vector<std::string> duringWrite{"not called"};
    EXPECT_EQ(ReplaceFileAtomically(folder / "a.jpg",
                                    [&](int fd) {
                                        duringWrite = Names();
                                        return WriteText(fd, "whole");
                                    }),
              Replacement::DONE);
    EXPECT_TRUE(duringWrite.empty());
    EXPECT_EQ(Read(folder / "a.jpg"), "whole");

    ASSERT_NO_FATAL_FAILURE(KillWriterInTheMiddle(folder / "b.jpg"));
    EXPECT_EQ(Names(), std::vector<std::string>{"a.jpg"});
}

TEST_F(AtomicFileTest, ANameTakenDuringTheWriteIsReplaced) {
    const fs::path path = folder / "frame.jpg";
    int calls = 0;
    EXPECT_EQ(ReplaceFileAtomically(path,
                                    [&](int fd) {
                                        if (++calls == 1) std::ofstream(path) << "other's";
                                        return WriteText(fd, "mine");
                                    }),
              Replacement::DONE);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Read(path), "mine");
    EXPECT_EQ(Names(), std::vector<std::string>{"frame.jpg"});
}

}  // namespace
}  // namespace tofra
