// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its twelve lines, what a damaged file gives, and the
// atomic replacement on disk.
#include "viewer/core/viewer_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "common/tests/comma_locale.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;

const char* const DEFAULT_FILE =
    "1000\n200\n50\n25000\n1\n1\n0\nxdg-open\n0.00\n10.00\n99999.00\n\n";

void ExpectSettingsEqual(const SettingsFileValues& actualValues,
                         const SettingsFileValues& expectedValues) {
    EXPECT_EQ(actualValues.viewerFlags, expectedValues.viewerFlags);
    EXPECT_EQ(actualValues.currentFolder, expectedValues.currentFolder);
    const ViewerSettings& actual = actualValues.settings;
    const ViewerSettings& expected = expectedValues.settings;
    EXPECT_EQ(actual.fullScreenIntervalMs, expected.fullScreenIntervalMs);
    EXPECT_EQ(actual.previewIntervalMs, expected.previewIntervalMs);
    EXPECT_EQ(actual.fastStepIntervalMs, expected.fastStepIntervalMs);
    EXPECT_EQ(actual.similarityThreshold, expected.similarityThreshold);
    EXPECT_EQ(actual.startupProgram, expected.startupProgram);
    EXPECT_DOUBLE_EQ(actual.samplingStartSec, expected.samplingStartSec);
    EXPECT_DOUBLE_EQ(actual.samplingIntervalSec, expected.samplingIntervalSec);
    EXPECT_DOUBLE_EQ(actual.samplingEndSec, expected.samplingEndSec);
}

SettingsFileValues Defaults() { return SettingsFileValues{}; }

// The defaults with the changes that a row of a table makes. The settings
// are `s`, viewerFlags `flags` and currentFolder `folder`.
struct Changed {
    ViewerSettings& s;
    uint32_t& flags;
    std::string& folder;
};
SettingsFileValues With(void (*change)(Changed)) {
    SettingsFileValues values;
    change({values.settings, values.viewerFlags, values.currentFolder});
    return values;
}

TEST(ViewerSettings, DefaultsAreTheDocumentedValues) {
    const SettingsFileValues values;
    EXPECT_EQ(values.viewerFlags, 10u);
    EXPECT_EQ(FormatViewerSettings(values), DEFAULT_FILE);
}

struct ParseRow {
    const char* name;
    std::string content;
    SettingsFileValues expected;
};

class ParseSettingsTable : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseSettingsTable, Reads) {
    ExpectSettingsEqual(ParseViewerSettings(GetParam().content), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ParseSettingsTable,
    ::testing::Values(
        ParseRow{"Empty", "", Defaults()}, ParseRow{"DefaultFile", DEFAULT_FILE, Defaults()},
        ParseRow{"AllLines",
                 "1500\n300\n70\n65535\n0\n0\n1\nnautilus --select\n1.25\n2.50\n30.00\n/my "
                 "pictures/ビデオ\n",
                 With([](Changed c) {
                     c.s.fullScreenIntervalMs = 1500;
                     c.s.previewIntervalMs = 300;
                     c.s.fastStepIntervalMs = 70;
                     c.s.similarityThreshold = 65535;
                     c.flags = FLAG_FULLSCREEN_ON_FILE;
                     c.s.startupProgram = "nautilus --select";
                     c.s.samplingStartSec = 1.25;
                     c.s.samplingIntervalSec = 2.5;
                     c.s.samplingEndSec = 30.0;
                     c.folder = "/my pictures/ビデオ";
                 })},
        ParseRow{"FlagLines101Give12",
                 "1000\n200\n50\n25000\n1\n0\n1\nxdg-open\n0.00\n10.00\n99999.00\n/\n",
                 With([](Changed c) {
                     c.flags = 12;
                     c.folder = "/";
                 })},
        ParseRow{"ShortFileKeepsTheRest", "750\n100\n", With([](Changed c) {
                     c.s.fullScreenIntervalMs = 750;
                     c.s.previewIntervalMs = 100;
                 })},
        ParseRow{"NoFinalLineFeed", "1000\n200\n50\n25000\n1\n1\n0\nxdg-open\n0\n10\n99999\n/v",
                 With([](Changed c) { c.folder = "/v"; })},
        ParseRow{"CarriageReturnsDropped",
                 "900\r\n200\r\n50\r\n25000\r\n0\r\n1\r\n0\r\nxdg-open\r\n0.00\r\n10.00\r\n99999."
                 "00\r\n/v\r\n",
                 With([](Changed c) {
                     c.s.fullScreenIntervalMs = 900;
                     c.flags = FLAG_ROTATE_FULLSCREEN;
                     c.folder = "/v";
                 })},
        ParseRow{"MalformedLinesKeepTheirDefaults",
                 "fast\n-5\n\n70000\n2\nyes\n-1\n\nabc\n1,5\nnan\n\n", With([](Changed c) {
                     c.s.previewIntervalMs = -5;     // "%d" reads a sign
                     c.s.startupProgram = "";        // a text line is taken as it stands
                     c.s.samplingIntervalSec = 1.0;  // the comma ends the number
                 })},
        ParseRow{"LeadingBlanksAndTrailingText",
                 "  1200ms\n200\n50\n 123 \n 1\n1\n0\nxdg-open\n 5.5s\n10\n99999\n\n",
                 With([](Changed c) {
                     c.s.fullScreenIntervalMs = 1200;
                     c.s.similarityThreshold = 123;
                     c.s.samplingStartSec = 5.5;
                 })},
        ParseRow{
            "LongLineEightDoesNotShift",
            "1000\n200\n50\n25000\n1\n1\n0\n" + std::string(5000, 'x') + "\n1.50\n2.50\n3.50\n/v\n",
            With([](Changed c) {
                c.s.startupProgram = std::string(5000, 'x');
                c.s.samplingStartSec = 1.5;
                c.s.samplingIntervalSec = 2.5;
                c.s.samplingEndSec = 3.5;
                c.folder = "/v";
            })},
        ParseRow{"LinesAfterTwelveIgnored", std::string(DEFAULT_FILE) + "/extra\n999\n",
                 Defaults()},
        ParseRow{"NulByteGivesDefaults",
                 std::string("1500\n300\n70\n1\0\n", 15) + "1\n1\n0\nx\n0\n1\n2\n/v\n", Defaults()},
        ParseRow{"InvalidUtf8GivesDefaults", "1500\n300\n70\n100\n1\n1\n0\nx\n0\n1\n2\n/v\xff\n",
                 Defaults()}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(ViewerSettings, BinaryFileGivesDefaults) {
    std::string binary = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
    ExpectSettingsEqual(ParseViewerSettings(binary), Defaults());
}

TEST(ViewerSettings, FormatsEveryLine) {
    SettingsFileValues values;
    ViewerSettings& settings = values.settings;
    settings.fullScreenIntervalMs = -1;
    settings.similarityThreshold = 65535;
    values.viewerFlags = FLAG_SUBFOLDERS | FLAG_FULLSCREEN_ON_FILE;  // bit 1 is never stored
    settings.startupProgram = "nautilus\n--select";
    settings.samplingStartSec = 0.125;  // "%.2f" rounds the binary value: 0.12
    settings.samplingIntervalSec = 2.5;
    settings.samplingEndSec = 1234567.891;
    values.currentFolder = "/a\nb";
    EXPECT_EQ(FormatViewerSettings(values),
              "-1\n200\n50\n65535\n0\n0\n1\nnautilus --select\n0.12\n2.50\n1234567.89\n\n");
}

TEST(ViewerSettings, RoundTripsThroughTheText) {
    SettingsFileValues values;
    ViewerSettings& settings = values.settings;
    settings.fullScreenIntervalMs = 3000;
    settings.similarityThreshold = 0;
    values.viewerFlags = FLAG_FULLSCREEN_ON_FILE | FLAG_NO_SAME_VIDEO_SIMILARITY;
    settings.startupProgram = "gimp";
    settings.samplingStartSec = 12.5;
    settings.samplingIntervalSec = 0.25;
    settings.samplingEndSec = 600.0;
    values.currentFolder = "/home/u/my pictures/動画";
    ExpectSettingsEqual(ParseViewerSettings(FormatViewerSettings(values)), values);
}

TEST(ViewerSettings, NumbersUseThePointUnderACommaLocale) {
    testing::ScopedCommaLocale locale;
    if (!locale.Problem().empty()) GTEST_SKIP() << locale.Problem();
    SettingsFileValues values;
    values.settings.samplingStartSec = 12.5;
    const std::string text = FormatViewerSettings(values);
    EXPECT_NE(text.find("\n12.50\n10.00\n99999.00\n"), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(ParseViewerSettings(text).settings.samplingStartSec, 12.5);
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }

    testing::TempFolder m_temp;
    const fs::path m_folder = m_temp.Path();
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndWritingCreatesTheFolder) {
    const fs::path path = m_folder / "config" / "tofra" / "Tofra.ini";
    ExpectSettingsEqual(ReadViewerSettings(path.string()), Defaults());

    SettingsFileValues values;
    values.currentFolder = "/v";
    ASSERT_EQ(WriteViewerSettings(path.string(), values), Replacement::DONE);
    EXPECT_EQ(testing::ReadWholeFile(path),
              std::string(DEFAULT_FILE, std::strlen(DEFAULT_FILE) - 1) + "/v\n");
    ExpectSettingsEqual(ReadViewerSettings(path.string()), values);
    // Nothing but the file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SettingsFileTest, ReplacingKeepsALinkAndItsTarget) {
    const fs::path target = m_folder / "dotfiles" / "Tofra.ini";
    const fs::path link = m_folder / "tofra" / "Tofra.ini";
    fs::create_directories(target.parent_path());
    fs::create_directories(link.parent_path());
    { std::ofstream(target) << "1\n"; }
    fs::create_symlink(target, link);

    ASSERT_EQ(WriteViewerSettings(link.string(), SettingsFileValues{}), Replacement::DONE);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testing::ReadWholeFile(target), DEFAULT_FILE);
}

TEST_F(SettingsFileTest, UnwritableFolderLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path path = m_folder / "Tofra.ini";
    { std::ofstream(path) << "1234\n"; }
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(WriteViewerSettings(path.string(), SettingsFileValues{}), Replacement::FAILED);
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(testing::ReadWholeFile(path), "1234\n");
}

TEST_F(SettingsFileTest, AFolderInPlaceOfTheFileIsNotReplaced) {
    const fs::path path = m_folder / "Tofra.ini";
    fs::create_directories(path / "inside");
    ExpectSettingsEqual(ReadViewerSettings(path.string()), Defaults());
    EXPECT_EQ(WriteViewerSettings(path.string(), SettingsFileValues{}), Replacement::FAILED);
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsLeftAloneAndAWritableOneKeepsItsMode) {
    const fs::path path = m_folder / "Tofra.ini";
    { std::ofstream(path) << "1234\n"; }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(WriteViewerSettings(path.string(), SettingsFileValues{}), Replacement::READ_ONLY);
    EXPECT_EQ(testing::ReadWholeFile(path), "1234\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);

    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path, shared);
    EXPECT_EQ(WriteViewerSettings(path.string(), SettingsFileValues{}), Replacement::DONE);
    EXPECT_EQ(testing::ReadWholeFile(path), DEFAULT_FILE);
    EXPECT_EQ(fs::status(path).permissions(), shared);
}

TEST_F(SettingsFileTest, AFifoInPlaceOfTheFileGivesTheDefaultsAtOnce) {
    const fs::path path = m_folder / "Tofra.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::future<SettingsFileValues> read =
        std::async(std::launch::async, [&path] { return ReadViewerSettings(path.string()); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "reading a FIFO waited for a writer";
    }
    ExpectSettingsEqual(read.get(), Defaults());
    EXPECT_EQ(WriteViewerSettings(path.string(), SettingsFileValues{}), Replacement::DONE);
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(ViewerSettingsPath, FollowsTheXdgRule) {
    struct Row {
        const char* xdgConfigHome;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"/x/config", "/home/u", "/x/config/tofra/Tofra.ini"},
        {nullptr, "/home/u", "/home/u/.config/tofra/Tofra.ini"},
        {"", "/home/u", "/home/u/.config/tofra/Tofra.ini"},
        {"relative/config", "/home/u", "/home/u/.config/tofra/Tofra.ini"},
    };
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xdgConfigHome ? row.xdgConfigHome : "(unset)");
        if (row.xdgConfigHome) {
            setenv("XDG_CONFIG_HOME", row.xdgConfigHome, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        setenv("HOME", row.home, 1);
        EXPECT_EQ(ViewerSettingsPath(), row.expected);
    }
    if (oldXdg) {
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    if (oldHome) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

}  // namespace
}  // namespace tofra
