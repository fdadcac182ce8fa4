// Moving to the freedesktop trash of a temporary home.
#include "platform/shell/trash.h"

#include <gtest/gtest.h>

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

TEST_F(TrashTest, RefusesWhatCannotBeMoved) {
    for (const std::string& path : {std::string(), (m_root / "missing.jpg").string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(MoveToTrash(path));
    }
}

}  // namespace
}  // namespace tofra
