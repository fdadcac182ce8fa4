// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up values ViewerApp takes from a real settings file and the
// command line, and the file it writes back.
#include "viewer/ui/viewer_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "viewer/core/viewer_command_line.h"
#include "viewer/core/viewer_settings.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

class ViewerAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_root = fs::canonical(m_temp.Path());
        fs::create_directories(m_root / "my pictures");
        std::ofstream(m_root / "my pictures" / "a.jpg") << "x";
        m_settingsPath = m_root / "config" / "Tofra.ini";
        fs::create_directories(m_settingsPath.parent_path());
    }
    void WriteSettings(const std::string& content) const {
        std::ofstream(m_settingsPath, std::ios::binary) << content;
    }

    std::string QuotedPicture() const {
        return "\"" + (m_root / "my pictures" / "a.jpg").string() + "\"";
    }

    testing::TempFolder m_temp;
    fs::path m_root;
    fs::path m_settingsPath;
};

TEST_F(ViewerAppTest, FlagLines101GiveFlags12AndAFullScreenStart) {
    WriteSettings("1000\n200\n50\n25000\n1\n0\n1\nxdg-open\n0.00\n10.00\n99999.00\n/old\n");
    ViewerApp app;
    app.Start(m_settingsPath.string(), QuotedPicture());
    EXPECT_EQ(app.Context().viewerFlags, 12u);
    EXPECT_EQ(app.StartList().startMode, START_FULL_SCREEN);
    EXPECT_EQ(app.StartList().currentImagePath, (m_root / "my pictures" / "a.jpg").string());
    EXPECT_EQ(app.InitialFolder(), (m_root / "my pictures").string());
    EXPECT_EQ(app.Context().currentFolder, (m_root / "my pictures").string());
}

TEST_F(ViewerAppTest, WithoutTheFlagAPictureStartsThePreview) {
    ViewerApp app;
    app.Start(m_settingsPath.string(), QuotedPicture());  // no settings file: defaults
    EXPECT_EQ(app.Context().viewerFlags, 10u);
    EXPECT_EQ(app.StartList().startMode, START_PREVIEW);
    EXPECT_EQ(app.InitialFolder(), (m_root / "my pictures").string());
}

TEST_F(ViewerAppTest, WithoutArgumentsTheLastFolderIsSelectedFirst) {
    WriteSettings("1000\n200\n50\n25000\n0\n1\n0\nxdg-open\n2.00\n10.00\n99999.00\n/old folder\n");
    ViewerApp app;
    app.Context().viewerFlags = 0xFF;
    app.Context().currentFolder = "/stale";
    app.Start(m_settingsPath.string(), "");
    EXPECT_EQ(app.Context().viewerFlags, FLAG_ROTATE_FULLSCREEN);
    EXPECT_EQ(app.StartList().startMode, START_NOTHING);
    EXPECT_EQ(app.InitialFolder(), "/old folder");
    EXPECT_EQ(app.Context().currentFolder, "");
    EXPECT_DOUBLE_EQ(app.Context().viewerSettings.samplingStartSec, 2.0);
}

TEST_F(ViewerAppTest, StartRemovesTheTemporariesOfAKilledViewer) {
    // Left by a viewer killed while saving: its process id no process has.
    const fs::path stale = m_settingsPath.parent_path() / ".tofra-2147483647-1-abcdefgh.tmp";
    const fs::path other = m_settingsPath.parent_path() / ".notes.tmp";
    std::ofstream(stale) << "1000\n";
    std::ofstream(other) << "mine";
    ViewerApp app;
    app.Start(m_settingsPath.string(), "");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(ViewerAppTest, SavesTheValuesInMemory) {
    ViewerApp app;
    app.Start(m_settingsPath.string(), "");
    app.Context().viewerFlags |= FLAG_SUBFOLDERS | FLAG_FULLSCREEN_ON_FILE;
    app.Context().viewerSettings.previewIntervalMs = 333;
    app.Context().currentFolder = "/last/selected";
    ASSERT_EQ(app.SaveSettings(), Replacement::DONE);

    std::string content;
    if (std::FILE* file = std::fopen(m_settingsPath.c_str(), "rb")) {
        char buffer[512];
        content.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    EXPECT_EQ(content,
              "1000\n333\n50\n25000\n1\n1\n1\nxdg-open\n0.00\n10.00\n99999.00\n/last/selected\n");
}

}  // namespace
}  // namespace tofra
