// SPDX-License-Identifier: GPL-3.0-or-later
// Moving to the freedesktop trash of a temporary home.
#include "platform/shell/trash.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temporary.Path().empty());
        // The home trash is used for files on the home directory's volume.
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        fs::create_directories(m_root / "data");
        fs::create_directories(m_root / "pictures" / "jpg");
    }

    tofra::testing::TempFolder m_temporary;
    fs::path m_root = m_temporary.Path();
};

TEST_F(TrashTest, MovesFileWithItsTrashInfo) {
    for (const char* name : {"a.avi.0000100.jpg", "with space.jpg", "ファイル.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = m_root / "pictures" / "jpg" / name;
        std::ofstream(file) << "picture " << name;
        ASSERT_TRUE(MoveToTrash(file.string()));
        EXPECT_FALSE(fs::exists(file));
        const fs::path trashed = m_root / "data" / "Trash" / "files" / name;
        EXPECT_EQ(ReadAll(trashed), std::string("picture ") + name);
        const std::string info =
            ReadAll(m_root / "data" / "Trash" / "info" / (std::string(name) + ".trashinfo"));
        EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
        EXPECT_NE(info.find("\nPath="), std::string::npos) << info;
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
    }
}

TEST_F(TrashTest, SameNameTwiceKeepsBoth) {
    const fs::path file = m_root / "pictures" / "x.jpg";
    std::ofstream(file) << "first";
    ASSERT_TRUE(MoveToTrash(file.string()));
    std::ofstream(file) << "second";
    ASSERT_TRUE(MoveToTrash(file.string()));
    int count = 0;
    for (const auto& entry : fs::directory_iterator(m_root / "data" / "Trash" / "files")) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST_F(TrashTest, RefusesWhatCannotBeMovedAndSaysWhy) {
    for (const std::string& path : {std::string(), (m_root / "missing.jpg").string()}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(MoveToTrash(path, &reason));
        EXPECT_EQ(reason, "No such file or directory");
    }
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

TEST_F(TrashTest, PathIsPercentEncodedSoTheNameComesBackWhole) {
    // Names are bytes: a folder and a file named in Latin-1 are no UTF-8 and
    // must come back whole too.
    for (const char* name :
         {"50%41off.jpg", "100%.jpg", "a b#c?.jpg", "動画 50%.jpg", "d\xe9j\xe0/caf\xe9 50%.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = m_root / "pictures" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "picture";
        ASSERT_TRUE(MoveToTrash(file.string()));
        const std::string info =
            ReadAll(m_root / "data" / "Trash" / "info" / (file.filename().string() + ".trashinfo"));
        const size_t start = info.find("\nPath=");
        ASSERT_NE(start, std::string::npos) << info;
        const std::string value = info.substr(start + 6, info.find('\n', start + 1) - start - 6);
        EXPECT_EQ(value.find_first_of(" #?"), std::string::npos) << value;
        EXPECT_EQ(PercentDecoded(value), file.string());
    }
    EXPECT_EQ(TrashInfoPath("/v/50%41off.jpg"), "/v/50%2541off.jpg");
}

struct ChildOutcome {
    bool moved = false;
    std::string reason;
};

// Runs MoveToTrash in a child process prepared by `prepare` (limits, a user
// without root's rights), so that the failures a person meets can be made
// here without touching this process.
template <typename Prepare>
ChildOutcome MoveInChild(const fs::path& file, Prepare prepare) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        prepare();
        std::string reason;
        const bool moved = MoveToTrash(file.string(), &reason);
        const std::string answer = (moved ? "1" : "0") + reason;
        (void)!write(pipeEnds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (answer.empty()) return {};
    return {answer[0] == '1', answer.substr(1)};
}

size_t EntriesIn(const fs::path& folder) {
    if (!fs::exists(folder)) return 0;
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(TrashTest, ReadOnlyFolderKeepsTheFileAndSaysWhy) {
    const fs::path folder = m_root / "pictures" / "locked";
    fs::create_directories(folder);
    const fs::path file = folder / "a.jpg";
    std::ofstream(file) << "picture";
    // root may change any folder: the move is tried as an ordinary user.
    constexpr uid_t NOBODY = 65534;
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
            ASSERT_EQ(lchown(entry.path().c_str(), NOBODY, NOBODY), 0);
        }
        ASSERT_EQ(chown(m_root.c_str(), NOBODY, NOBODY), 0);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const ChildOutcome outcome = MoveInChild(file, [asNobody] {
        if (asNobody && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(1);
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(outcome.moved);
    EXPECT_EQ(outcome.reason, "Permission denied");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(EntriesIn(m_root / "data" / "Trash" / "info"), 0u);
}

TEST_F(TrashTest, RecordThatCannotBeWrittenLeavesNoEntryAndTheFile) {
    const fs::path file = m_root / "pictures" / "a.jpg";
    std::ofstream(file) << "picture";
    fs::create_directories(m_root / "data" / "Trash" / "info");
    // No byte may be written: what a full disk does to the record.
    const ChildOutcome outcome = MoveInChild(file, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    });
    EXPECT_FALSE(outcome.moved);
    EXPECT_EQ(outcome.reason, "File too large");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(EntriesIn(m_root / "data" / "Trash" / "info"), 0u);
    EXPECT_EQ(EntriesIn(m_root / "data" / "Trash" / "files"), 0u);
}

}  // namespace
}  // namespace tofra
