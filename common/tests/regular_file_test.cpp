// SPDX-License-Identifier: GPL-3.0-or-later
// Opening only regular files, never blocking, also under very long paths.
#include "common/regular_file.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_temporary.Path().empty()); }
    testing::TempFolder m_temporary;
    fs::path folder = m_temporary.Path();
};

TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingBlocks) {
    { std::ofstream(folder / "a.jpg") << "data"; }
    ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
    fs::create_symlink(folder / "a.jpg", folder / "link.jpg");
    fs::create_symlink(folder / "fifo.jpg", folder / "fifo-link.jpg");

    struct Row {
        const char* name;
        bool opens;
    } rows[] = {{"a.jpg", true},          {"link.jpg", true}, {"fifo.jpg", false},
                {"fifo-link.jpg", false}, {".", false},       {"missing.jpg", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UniqueFd fd = OpenRegularFile(folder / row.name);
        EXPECT_EQ(static_cast<bool>(fd), row.opens);
    }
    char text[4] = {};
    const UniqueFd fd = OpenRegularFile(folder / "a.jpg");
    ASSERT_TRUE(fd);
    EXPECT_EQ(::read(fd.Get(), text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "data");
    EXPECT_FALSE(OpenRegularFile(""));
}

TEST_F(RegularFileTest, PathsBeyondThePathLimitOpen) {
    // Built with relative steps, since the whole path is too long for the
    // kernel.
    const std::string step(200, 'd');
    std::string path = folder.string();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    while (path.size() < PATH_MAX + 300) {
        ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
        ASSERT_EQ(::chdir(step.c_str()), 0);
        path += "/" + step;
    }
    { std::ofstream("deep.jpg") << "deep"; }
    ASSERT_EQ(::chdir("/"), 0);
    const std::string file = path + "/deep.jpg";
    ASSERT_GT(file.size(), static_cast<size_t>(PATH_MAX));
    const UniqueFd fd = OpenRegularFile(file);
    ASSERT_TRUE(fd) << std::strerror(errno);
    char text[4] = {};
    EXPECT_EQ(::read(fd.Get(), text, 4), 4);
    EXPECT_TRUE(OpenFolder(path));
    EXPECT_FALSE(OpenRegularFile(path));
    EXPECT_FALSE(OpenFolder(file));
}

}  // namespace
}  // namespace tofra
