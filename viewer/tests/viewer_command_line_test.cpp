// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command line: options, and the path that chooses the first
// folder or picture, on real folders.
#include "viewer/core/viewer_command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "viewer/core/viewer_settings.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

TEST(ParseViewerArguments, SeparatesOptionsFromTheTail) {
    using Action = ViewerArguments::Action;
    struct Row {
        std::vector<const char*> argv;
        Action action;
        const char* tail;
        const char* badOption;
    };
    const Row rows[] = {
        {{"tofra"}, Action::RUN, "", ""},
        {{"tofra", "/my pictures"}, Action::RUN, "/my pictures", ""},
        {{"tofra", "/my", "pictures"}, Action::RUN, "/my pictures", ""},
        {{"tofra", "--help"}, Action::HELP, "", ""},
        {{"tofra", "--version"}, Action::VERSION, "", ""},
        {{"tofra", "--version", "--help"}, Action::HELP, "", ""},
        {{"tofra", "/v", "--version"}, Action::VERSION, "", ""},
        {{"tofra", "--verbose"}, Action::BAD_OPTION, "", "--verbose"},
        {{"tofra", "--help", "--x"}, Action::BAD_OPTION, "", "--x"},
        {{"tofra", "-style"}, Action::RUN, "-style", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argv.size() > 1 ? row.argv[1] : "(none)");
        const ViewerArguments arguments =
            ParseViewerArguments(static_cast<int>(row.argv.size()), row.argv.data());
        EXPECT_EQ(arguments.action, row.action);
        EXPECT_EQ(arguments.tail, row.tail);
        EXPECT_EQ(arguments.badOption, row.badOption);
    }
}

TEST(IsPictureFileName, MatchesTheFourSuffixesByteForByte) {
    struct Row {
        const char* path;
        bool picture;
    };
    const Row rows[] = {
        {"/v/a.jpg", true},  {"/v/a.jpeg", true},  {"/v/a.JPG", true},   {"/v/a.JPEG", true},
        {"/v/a.Jpg", false}, {"/v/a.jPEG", false}, {"/v/a.JPeG", false}, {"/v/a.jpg/", false},
        {"/v/a.png", false}, {"/v/jpg", false},    {".jpg", true},       {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(IsPictureFileName(row.path), row.picture);
    }
}

class InterpretViewerCommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_root = fs::canonical(m_temp.Path());
        fs::create_directories(m_root / "my pictures" / "sub");
        for (const char* name : {"a.jpg", "b.JPEG", "c.Jpg"}) {
            std::ofstream(m_root / "my pictures" / name) << "x";
        }
        fs::create_directory_symlink(m_root / "my pictures", m_root / "link");
        std::ofstream(m_root / "my pictures" / "blob") << "x";
        fs::create_symlink(m_root / "my pictures" / "blob", m_root / "pic.jpg");
        fs::create_symlink("/dev/zero", m_root / "zero.jpg");
        m_oldWorkingFolder = fs::current_path();
        fs::current_path(m_root);
    }
    // Before the folder goes with the fixture.
    void TearDown() override {
        std::error_code ignored;
        if (!m_oldWorkingFolder.empty()) fs::current_path(m_oldWorkingFolder, ignored);
    }

    std::string In(const std::string& relative) const { return (m_root / relative).string(); }

    testing::TempFolder m_temp;
    fs::path m_root;
    fs::path m_oldWorkingFolder;
};

TEST_F(InterpretViewerCommandLineTest, ChoosesFolderAndPicture) {
    const std::string pictures = In("my pictures");
    struct Row {
        const char* name;
        std::string tail;
        uint32_t flags;
        int startMode;
        std::string currentImagePath;
        std::string initialFolder;
        std::string currentFolder;
    };
    const uint32_t defaults = SettingsFileValues{}.viewerFlags;
    const uint32_t fullScreen = defaults | FLAG_FULLSCREEN_ON_FILE;
    const Row rows[] = {
        {"EmptyKeepsTheSettingsFolder", "", defaults, START_NOTHING, "", "/from/settings", ""},
        {"QuotedPictureInFolderWithBlank", "\"" + pictures + "/a.jpg\"", defaults, START_PREVIEW,
         pictures + "/a.jpg", pictures, pictures},
        {"QuotedPictureFullScreen", "\"" + pictures + "/a.jpg\"", fullScreen, START_FULL_SCREEN,
         pictures + "/a.jpg", pictures, pictures},
        {"UnquotedUpperCasePicture", pictures + "/b.JPEG", defaults, START_PREVIEW,
         pictures + "/b.JPEG", pictures, pictures},
        {"MixedCaseSuffixOpensNoPicture", pictures + "/c.Jpg", defaults, START_NOTHING, "",
         pictures + "/c.Jpg", ""},
        {"Folder", "\"" + pictures + "/sub\"", defaults, START_NOTHING, "", pictures + "/sub", ""},
        {"RelativeFolderMadeAbsolute", "my pictures/sub/..", defaults, START_NOTHING, "", pictures,
         ""},
        {"RelativePicture", "my pictures/a.jpg", defaults, START_PREVIEW, pictures + "/a.jpg",
         pictures, pictures},
        {"FolderLinkKept", In("link") + "/a.jpg", defaults, START_PREVIEW, In("link") + "/a.jpg",
         In("link"), In("link")},
        {"PictureLinkToANameWithoutSuffix", "pic.jpg", defaults, START_PREVIEW, In("pic.jpg"),
         m_root.string(), m_root.string()},
        {"LinkToADeviceStaysInItsFolder", "./zero.jpg", defaults, START_PREVIEW, In("zero.jpg"),
         m_root.string(), m_root.string()},
        {"TrailingSlashAndDotsGo", "my pictures//./sub/", defaults, START_NOTHING, "",
         pictures + "/sub", ""},
        {"UnclosedQuote", "\"" + pictures, defaults, START_NOTHING, "", pictures, ""},
        {"EmptyQuotesKeepTheSettingsFolder", "\"\"", defaults, START_NOTHING, "", "/from/settings",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ViewerStart start = InterpretViewerCommandLine(row.tail, row.flags, "/from/settings");
        EXPECT_EQ(start.startMode, row.startMode);
        EXPECT_EQ(start.currentImagePath, row.currentImagePath);
        EXPECT_EQ(start.initialFolder, row.initialFolder);
        EXPECT_EQ(start.currentFolder, row.currentFolder);
        EXPECT_EQ(start.problem, "");
    }
}

// A path that is not there starts as if none was given (the tree would walk
// up to "/" and scan the whole disk) and says why.
TEST_F(InterpretViewerCommandLineTest, MissingPathStartsAsWithoutOne) {
    struct Row {
        std::string tail;
        std::string problem;
    };
    const Row rows[] = {
        {"gone/x", "gone/x: No such file or directory"},
        {"\"/no such/x.jpg\"", "'/no such/x.jpg': No such file or directory"},
        {"/x.jpg", "/x.jpg: No such file or directory"},
        {In("my pictures/a.jpg/x"), "'" + In("my pictures/a.jpg/x") + "': Not a directory"},
    };
    const uint32_t fullScreen = SettingsFileValues{}.viewerFlags | FLAG_FULLSCREEN_ON_FILE;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail);
        const ViewerStart start =
            InterpretViewerCommandLine(row.tail, fullScreen, "/from/settings");
        EXPECT_EQ(start.startMode, START_NOTHING);
        EXPECT_EQ(start.currentImagePath, "");
        EXPECT_EQ(start.initialFolder, "/from/settings");
        EXPECT_EQ(start.currentFolder, "");
        EXPECT_EQ(start.problem, row.problem);
    }
}

}  // namespace
}  // namespace tofra
