// SPDX-License-Identifier: GPL-3.0-or-later
// The real tofra on its own X display: what the settings file holds after a
// run in which a folder was selected and the window closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/tests/comma_locale.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/waiting.h"
#include "tests/support/window_picture.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::EnvironmentChanges;
using testing::ProgramResult;
using testing::RunningProgram;
using testing::RunProgram;

const std::string DEFAULT_LINES_1_TO_11 =
    "1000\n200\n50\n25000\n1\n1\n0\nxdg-open\n0.00\n10.00\n99999.00\n";

// xdotool on the test's display.
std::string Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, {}, 10s).out;
}

// The viewer's window once it is mapped (a window found before would give no
// picture); empty when none came.
std::string VisibleViewerWindow(const EnvironmentChanges& display) {
    std::string window;
    testing::PollUntil(
        [&] {
            window = RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^Tofra$"},
                                display, 10s)
                         .out;
            return !window.empty();
        },
        10s, 50ms);
    return window.substr(0, window.find('\n'));
}

// Whether the tree comes to paint a selected row: it has listed the folders
// and selected the start's.
bool TreeShowsASelection(const std::string& window, const EnvironmentChanges& display) {
    return testing::PollUntil(
        [&] {
            const std::optional<testing::WindowPicture> picture =
                testing::TakeWindowPicture(window, display);
            // The tree starts 28 pixels down; its scroll bar is on the right.
            return picture &&
                   testing::FindHighlight(*picture, 10, picture->width - 40, 28, picture->height);
        },
        20s, 50ms);
}

// Whether RunViewer waits for the tree's selection before `act`.
enum class Selection { AWAIT, LEFT_TO_ACT };

class ViewerStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_root = fs::canonical(m_temp.Path());
        fs::create_directories(m_root / "tree" / "alpha");
        fs::create_directories(m_root / "tree" / "beta");
        fs::create_directories(m_root / "my pictures");
        std::ofstream(m_root / "my pictures" / "a.jpg") << "x";
        std::ofstream(m_root / "my pictures" / "c.Jpg") << "x";
    }

    fs::path SettingsFile() const { return m_root / "config" / "tofra" / "Tofra.ini"; }

    void WriteSettings(const std::string& content) const {
        fs::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile(), std::ios::binary) << content;
    }

    // Starts tofra with `argument`, waits for its window (and, unless `act`
    // waits itself, for the tree's selection), lets `act` work on the
    // window, presses Escape and returns how the run ended.
    ProgramResult RunViewer(const std::string& argument,
                            const std::function<void(const std::string& window)>& act,
                            Selection selection, EnvironmentChanges changes = {}) {
        changes.push_back("XDG_CONFIG_HOME=" + (m_root / "config").string());
        RunningProgram viewer({testing::BinDir() + "/tofra", argument}, changes);
        EXPECT_TRUE(viewer.Started());
        const std::string window = VisibleViewerWindow({});
        EXPECT_FALSE(window.empty()) << "no window titled Tofra appeared";
        Xdotool({"windowfocus", window});
        if (selection == Selection::AWAIT) {
            EXPECT_TRUE(TreeShowsASelection(window, {})) << "the tree selected no folder";
        }
        if (act) act(window);
        Xdotool({"key", "Escape"});
        return viewer.Wait(20s);
    }

    // The real program's tree lists every folder from "/" down: in /var/tmp,
    // which holds few folders (a long list on the way, as a build folder under
    // /tmp can have, keeps the rows moving while they load) and where the
    // tests, whose temporary folders are below the build folder, add none.
    testing::TempFolder m_temp{"/var/tmp"};
    fs::path m_root;
};

// Where a row's drawing starts: the first pixel, from fromX on, that differs
// from the row's own background at fromX. Rows of one depth start at the
// same place (every folder row has its expander until it is opened).
std::optional<int> RowIndent(const testing::WindowPicture& picture, int fromX, int toX,
                             testing::RowBand band) {
    const int middle = (band.top + band.bottom) / 2;
    const uint8_t* background = picture.Pixel(fromX, middle);
    for (int x = fromX + 1; x < std::min(toX, picture.width); ++x) {
        for (int y = std::max(band.top, 0); y < std::min(band.bottom, picture.height); ++y) {
            const uint8_t* p = picture.Pixel(x, y);
            if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                    std::abs(p[2] - background[2]) >
                120) {
                return x;
            }
        }
    }
    return std::nullopt;
}

// Chooses "beta" with the mouse. The tree lists and sorts folders in the
// background, and a slow build can show a first, unsorted listing long
// enough to look at rest before the sorted one moves every row, so no
// picture proves that a row stays where it is until the click arrives.
// What does not move is depth: the start folder "alpha" and its sibling
// "beta" are the only rows at their depth (only the start folder's parents
// are open), so "beta" is the lower of two rows starting where the start
// folder's highlighted row starts. The click is repeated until a picture
// shows the highlight on that row.
void ClickSiblingBelowStartFolder(const std::string& window) {
    std::optional<testing::WindowPicture> picture;
    std::optional<testing::RowBand> highlight;
    const auto takeHighlight = [&] {
        picture = testing::TakeWindowPicture(window);
        // The tree starts 28 pixels down; its scroll bar is on the right.
        highlight =
            picture ? testing::FindHighlight(*picture, 10, picture->width - 40, 28, picture->height)
                    : std::nullopt;
        return highlight.has_value();
    };
    ASSERT_TRUE(testing::PollUntil(takeHighlight, 20s, 50ms)) << "the tree selected no folder";
    const int fromX = 10;
    const int rowHeight = highlight->bottom - highlight->top;
    const std::optional<int> depth = RowIndent(*picture, fromX, picture->width - 40, *highlight);
    ASSERT_TRUE(depth) << "the start folder's row shows nothing";

    // The row band of the lower of two neighbours at the start folder's
    // depth, in the picture taken last.
    const auto siblingBelow = [&]() -> std::optional<testing::RowBand> {
        const auto atDepth = [&](testing::RowBand band) {
            const std::optional<int> indent = RowIndent(*picture, fromX, picture->width - 40, band);
            return indent && std::abs(*indent - *depth) <= 2;
        };
        // Rows lie on the highlight's grid; the buttons below the tree are
        // kept out by a margin of two rows.
        int top = highlight->top;
        while (top - rowHeight >= 28) top -= rowHeight;
        for (; top + 3 * rowHeight <= picture->height; top += rowHeight) {
            const testing::RowBand above{top, top + rowHeight};
            const testing::RowBand row{top + rowHeight, top + 2 * rowHeight};
            if (atDepth(above) && atDepth(row)) return row;
        }
        return std::nullopt;
    };

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<testing::RowBand> sibling = siblingBelow();
        if (sibling && sibling->top == highlight->top) return;
        if (sibling) {
            Xdotool({"mousemove", "--window", window, std::to_string(picture->width / 2),
                     std::to_string(sibling->top + rowHeight / 2)});
            Xdotool({"click", "1"});
        }
        // The next look is at a picture that differs from this one (the
        // click's highlight, or rows that moved).
        const std::vector<uint8_t> seen = picture->rgb;
        testing::PollUntil([&] { return takeHighlight() && picture->rgb != seen; },
                           std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::max(deadline - std::chrono::steady_clock::now(),
                                        std::chrono::steady_clock::duration::zero())),
                           50ms);
        if (!highlight) break;
    }
    FAIL() << "no picture showed the highlight on the start folder's sibling below it";
}

TEST_F(ViewerStartTest, FirstStartWritesTheDefaultsWithTheFolderLastSelected) {
    const std::string expected = DEFAULT_LINES_1_TO_11 + (m_root / "tree" / "beta").string() + "\n";
    const ProgramResult result = RunViewer((m_root / "tree" / "alpha").string(),
                                           ClickSiblingBelowStartFolder, Selection::LEFT_TO_ACT);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()), expected);
    // Only the settings file is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(SettingsFile().parent_path()),
                            fs::directory_iterator()),
              1);
}

TEST_F(ViewerStartTest, QuotedPictureSelectsItsFolder) {
    const fs::path pictures = m_root / "my pictures";
    const ProgramResult result =
        RunViewer("\"" + (pictures / "a.jpg").string() + "\"", nullptr, Selection::AWAIT);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
              DEFAULT_LINES_1_TO_11 + pictures.string() + "\n");
}

TEST_F(ViewerStartTest, PathThatIsNoFolderSelectsTheNearestFolderHoldingIt) {
    struct Row {
        const char* name;
        fs::path argument;
        fs::path selected;
    };
    const Row rows[] = {
        // A mixed-case suffix opens no picture; the tree cannot select a file.
        {"MixedCaseSuffix", m_root / "my pictures" / "c.Jpg", m_root / "my pictures"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_root / "config");
        const ProgramResult result = RunViewer(row.argument.string(), nullptr, Selection::AWAIT);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
                  DEFAULT_LINES_1_TO_11 + row.selected.string() + "\n");
    }
}

// A desktop's log-out ends the viewer with SIGTERM (or SIGHUP when its
// terminal goes): it closes as its close box would, writing the settings.
TEST_F(ViewerStartTest, QuitSignalsCloseAsTheCloseBoxAndKeepTheSettings) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(m_root / "config");
        const fs::path folder = m_root / "tree" / "alpha";
        // The about box is up: a dialog above the window, which the close
        // takes down first.
        const ProgramResult result = RunViewer(
            folder.string(),
            [signal](const std::string& window) {
                Xdotool({"key", "F1"});
                const std::string pid = Xdotool({"getwindowpid", window});
                ASSERT_FALSE(pid.empty());
                ASSERT_EQ(kill(std::stoi(pid), signal), 0);
            },
            Selection::AWAIT);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
                  DEFAULT_LINES_1_TO_11 + folder.string() + "\n");
    }
}

// The other way a log-out ends the viewer: the X server goes away (Qt then
// ends the process itself); the settings are written all the same.
TEST_F(ViewerStartTest, LosingTheDisplayStillWritesTheSettings) {
    // A display of this test's own, which it then takes away.
    int numberPipe[2];
    ASSERT_EQ(pipe(numberPipe), 0);
    const pid_t server = fork();
    if (server == 0) {
        dup2(numberPipe[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", nullptr);
        _exit(127);
    }
    close(numberPipe[1]);
    std::string number;
    char c = 0;
    while (read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(numberPipe[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    const std::string display = "DISPLAY=:" + number;

    const fs::path folder = m_root / "tree" / "beta";
    RunningProgram viewer({testing::BinDir() + "/tofra", folder.string()},
                          {display, "XDG_CONFIG_HOME=" + (m_root / "config").string()});
    ASSERT_TRUE(viewer.Started());
    const std::string window = VisibleViewerWindow({display});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(TreeShowsASelection(window, {display}));
    kill(server, SIGTERM);
    testing::WaitForExit(server, 20s);
    const ProgramResult result = viewer.Wait(20s);
    EXPECT_TRUE(result.exitCode.has_value());
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
              DEFAULT_LINES_1_TO_11 + folder.string() + "\n");
}

// Not a walk up to the nearest folder that exists (for a mistyped path that
// is "/", and a scan of the whole disk): a start as without a path, and why.
TEST_F(ViewerStartTest, MissingPathStartsAsWithoutOneAndSaysSo) {
    const fs::path missing = m_root / "tree" / "gone" / "deeper";
    const ProgramResult result = RunViewer(missing.string(), nullptr, Selection::AWAIT);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("tofra: " + missing.string() + ": No such file or directory\n"),
              std::string::npos)
        << result.err;
    // Without a settings file, "no path" is the working folder.
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
              DEFAULT_LINES_1_TO_11 + fs::current_path().string() + "\n");
}

TEST_F(ViewerStartTest, SettingsKeepTheirValuesAndThePointUnderACommaLocale) {
    testing::ScopedCommaLocale locale;
    if (!locale.Problem().empty()) GTEST_SKIP() << locale.Problem();
    EnvironmentChanges changes = {std::string("LC_ALL=") + testing::COMMA_LOCALE};
    if (!locale.LocalePath().empty()) changes.push_back("LOCPATH=" + locale.LocalePath());

    const std::string lines1To11 =
        "1500\n250\n40\n123\n1\n0\n1\nnautilus --select\n12.50\n0.25\n3600.75\n";
    const fs::path folder = m_root / "tree" / "alpha";
    WriteSettings(lines1To11 + folder.string() + "\n");
    const ProgramResult result = RunViewer("", nullptr, Selection::AWAIT, changes);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()), lines1To11 + folder.string() + "\n");
}

TEST_F(ViewerStartTest, BinarySettingsFileStartsWithTheDefaults) {
    std::string binary =
        "\x7f"
        "ELF\x02\x01\x01";
    for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
    WriteSettings(binary);
    const fs::path folder = m_root / "tree" / "beta";
    const ProgramResult result = RunViewer(folder.string(), nullptr, Selection::AWAIT);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testing::ReadWholeFile(SettingsFile()),
              DEFAULT_LINES_1_TO_11 + folder.string() + "\n");
}

}  // namespace
}  // namespace tofra
