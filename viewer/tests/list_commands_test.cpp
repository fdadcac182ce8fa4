// SPDX-License-Identifier: GPL-3.0-or-later
// The commands "類", "検", "削", "動", "起" and "設" of the real main window on
// a real X server: frames cut by ffmpeg from generated scenes, the freedesktop
// trash of a temporary home, and recording stubs first on PATH in place of
// xdg-open and the external program.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/protocol.h"
#include "tests/support/recording_home.h"
#include "tests/support/recording_window.h"
#include "tests/support/test_application.h"
#include "tests/support/when_modal.h"
#include "viewer/core/image_list.h"
#include "viewer/core/name_search.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/ui/list_commands.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/similarity_sort.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::WhenModal;

QApplication& App() { return testing::TestApplication("list_commands_test"); }

// Answers the next message box with `button`, after checking its text.
void AnswerMessage(const QString& text, QMessageBox::StandardButton button, bool* seen) {
    WhenModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tofra"));
        *seen = true;
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

QPushButton* OkButton(QWidget* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// One still picture of an ffmpeg test source as a JPEG file.
void WriteScene(const fs::path& file, const std::string& source, int quality) {
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i '" + source +
                                "' -frames:v 1 -q:v " + std::to_string(quality) + " '" +
                                file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const char* const SCENES[] = {
    "testsrc2=size=320x240",          "mandelbrot=size=320x240", "smptehdbars=size=320x240",
    "sierpinski=size=320x240:seed=3", "yuvtestsrc=size=320x240", "colorspectrum=size=320x240",
};

class ListCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        m_root = m_home.Root();
        ASSERT_FALSE(m_root.empty());
        m_frames = m_root / "videos" / "jpg";
        fs::create_directories(m_frames);
    }

    // Two videos of four one-second scenes, cut into frames by `sampling` in
    // the middle of each second: a.avi shows scenes 0, 1, 2, 3 and b.avi
    // (encoded at another quality) scenes 4, 2, 0, 5, so scenes 0 and 2 are
    // shared.
    void WriteTwoVideos() {
        const fs::path videos = m_root / "videos";
        const auto encode = [&](const char* name, std::initializer_list<int> scenes, int quality) {
            std::string command = "ffmpeg -nostdin -loglevel error -y";
            for (const int scene : scenes) {
                command += std::string(" -f lavfi -t 1 -i '") + SCENES[scene] + ":rate=10'";
            }
            command += " -filter_complex 'concat=n=4:v=1' -c:v mpeg4 -q:v " +
                       std::to_string(quality) + " '" + (videos / name).string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        };
        encode("a.avi", {0, 1, 2, 3}, 2);
        encode("b.avi", {4, 2, 0, 5}, 6);
        const char* bin = std::getenv("TOFRA_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        const std::string command =
            std::string("'") + bin + "/sampling' --from 0.5 --every 1 --to 3.5 '" +
            (videos / "a.avi").string() + "' '" + (videos / "b.avi").string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    MainWindow& Open() {
        m_window = std::make_unique<MainWindow>(
            m_context, ImageList{},
            MainWindowStart{m_frames.string(), QString::fromStdString(m_root.string())});
        BindListCommands(*m_window);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
    QPushButton* Button(int id) { return m_window->findChild<QPushButton*>(QString::number(id)); }
    void Click(int id) {
        ASSERT_TRUE(Button(id)->isEnabled()) << id;
        QTest::mouseClick(Button(id), Qt::LeftButton);
    }
    void OpenPreviewAndWait(int count) {
        Click(CMD_PREVIEW);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_window->WorkerState() == 0 && List().Count() == count; }));
        // The preview has painted its first picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->PictureRect().isValid(); }));
    }
    ImageList& List() { return m_window->List(); }
    std::string ShownPath() { return std::string(List().EntryAt(List().currentIndex).path); }
    int PositionOf(const std::string& name) {
        for (int k = 0; k < List().Count(); ++k) {
            if (List().EntryAt(k).Name() == name) return k;
        }
        return -1;
    }
    std::string Record() { return m_home.Record(); }

    testing::RecordingHome m_home;
    fs::path m_root;
    fs::path m_frames;
    ViewerContext m_context;
    std::unique_ptr<MainWindow> m_window;
};

// Stopped at once, the sort leaves the list as it was, and the frame shown
// gets back the video buttons the worker took away.
TEST_F(ListCommandsTest, StoppedSimilaritySortGivesTheVideoButtonsBack) {
    // Enough frames that the stop comes while the first ones are read.
    constexpr int COUNT = 600;
    const fs::path first = m_frames / "a.avi.0000000.jpg";
    WriteScene(first, SCENES[0], 2);
    for (int i = 1; i < COUNT; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "a.avi.%07d.jpg", i * 10);
        fs::copy_file(first, m_frames / name);
    }
    Open();
    OpenPreviewAndWait(COUNT);
    ASSERT_TRUE(Button(CMD_SOURCE_VIDEO)->isEnabled());
    Click(CMD_SIMILARITY);
    EXPECT_FALSE(Button(CMD_SOURCE_VIDEO)->isEnabled());
    ASSERT_EQ(Button(CMD_SIMILARITY)->text(), QStringLiteral("中"));
    Click(CMD_SIMILARITY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->WorkerState() == 0; }, 20000));
    ASSERT_FALSE(List().similarityTables.signaturesValid) << "the sort ended before the stop";
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), QStringLiteral("類"));
    EXPECT_EQ(List().currentIndex, 0);
    EXPECT_TRUE(Button(CMD_SOURCE_VIDEO)->isEnabled());
}

TEST_F(ListCommandsTest, SimilaritySortBringsSharedScenesTogether) {
    WriteTwoVideos();
    Open();
    OpenPreviewAndWait(8);
    Click(CMD_SIMILARITY);
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), QStringLiteral("中"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->WorkerState() == 0; }, 20000));
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), QStringLiteral("類"));
    EXPECT_TRUE(List().similarityTables.signaturesValid);
    ASSERT_EQ(List().matchCount, 4);
    EXPECT_EQ(List().currentIndex, 0);
    // Each shared scene's two frames stand next to each other among the
    // matches; the frames of one video are never grouped together.
    for (const auto& [first, second] : {std::pair{"a.avi.0000050.jpg", "b.avi.0000250.jpg"},
                                        std::pair{"a.avi.0000250.jpg", "b.avi.0000150.jpg"}}) {
        SCOPED_TRACE(first);
        const int p = PositionOf(first);
        const int q = PositionOf(second);
        EXPECT_LT(std::max(p, q), 4);
        EXPECT_EQ(std::abs(p - q), 1);
        EXPECT_EQ(std::min(p, q) % 2, 0);
    }
    EXPECT_TRUE(m_window->StatusLine().startsWith(QStringLiteral("1/4:8 (320×240)")))
        << m_window->StatusLine().toStdString();

    // Again: the re-sort dialog, grouping around the picture shown.
    List().currentIndex = PositionOf("b.avi.0000150.jpg");
    m_window->LoadAndShowCurrent();
    bool dialogSeen = false;
    WhenModal([&](QWidget* dialog) {
        dialogSeen = true;
        QRadioButton* around = dialog->findChild<QRadioButton*>(QStringLiteral("aroundCurrent"));
        QTest::mouseClick(around, Qt::LeftButton, {}, QPoint(6, around->height() / 2));
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    Click(CMD_SIMILARITY);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(m_context.resortMode, 1);
    EXPECT_EQ(List().matchCount, 2);
    EXPECT_EQ(std::string(List().EntryAt(0).Name()), "b.avi.0000150.jpg");
    EXPECT_EQ(std::string(List().EntryAt(1).Name()), "a.avi.0000250.jpg");
    EXPECT_EQ(List().currentIndex, 0);

    // A picture like no other: the message, and the order stays.
    List().currentIndex = PositionOf("a.avi.0000150.jpg");
    const std::vector<uint16_t> before = List().orderTable;
    bool messageSeen = false;
    WhenModal([&](QWidget* dialog) {
        AnswerMessage(QStringLiteral("類似するファイルがありません!"), QMessageBox::Ok,
                      &messageSeen);
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    Click(CMD_SIMILARITY);
    EXPECT_TRUE(messageSeen);
    EXPECT_EQ(List().orderTable, before);
}

TEST_F(ListCommandsTest, NameSearchMovesHitsToTheFront) {
    for (const char* name : {"Alpha.jpg", "CLIP one.jpg", "beta.jpg", "clip-two.JPG"}) {
        WriteScene(m_frames / name, SCENES[0], 4);
    }
    Open();
    OpenPreviewAndWait(4);
    WhenModal([&](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("text")), "CLIP");
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    Click(CMD_NAME_SEARCH);
    ASSERT_EQ(List().matchCount, 2);
    EXPECT_EQ(List().orderTable, (std::vector<uint16_t>{1, 3, 0, 2}));
    EXPECT_EQ(List().nameSearch.caseFoldState(), 1);
    // The true path is shown and stays openable: the picture was decoded.
    const QString expected = QStringLiteral("1/2:4 (320×240)") +
                             QString::fromStdString((m_frames / "CLIP one.jpg").string());
    EXPECT_EQ(m_window->StatusLine(), expected);
    EXPECT_TRUE(Button(CMD_DELETE)->isEnabled());

    bool messageSeen = false;
    WhenModal([&](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("text")), "videos");
        AnswerMessage(QStringLiteral("一致するファイルがありません!"), QMessageBox::Ok,
                      &messageSeen);
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    Click(CMD_NAME_SEARCH);
    EXPECT_TRUE(messageSeen);
    EXPECT_EQ(List().matchCount, 2);

    // With folder names the folder "videos" matches every picture.
    WhenModal([&](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("text")), "videos");
        QCheckBox* box = dialog->findChild<QCheckBox*>(QStringLiteral("includeFolders"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    Click(CMD_NAME_SEARCH);
    EXPECT_TRUE(m_context.searchIncludesFolders);
    EXPECT_EQ(List().matchCount, 4);
    EXPECT_EQ(List().nameSearch.caseFoldState(), 2);
}

TEST_F(ListCommandsTest, DeleteMovesTheFileToTheTrash) {
    WriteTwoVideos();
    Open();
    OpenPreviewAndWait(8);
    Click(CMD_SIMILARITY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->WorkerState() == 0; }, 20000));
    const std::string path = ShownPath();
    const std::string name = fs::path(path).filename().string();
    const uint16_t entry = List().orderTable[static_cast<size_t>(List().currentIndex)];

    // Declined: nothing happens.
    bool asked = false;
    AnswerMessage(QStringLiteral("ごみ箱に移動しますか？"), QMessageBox::No, &asked);
    Click(CMD_DELETE);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(fs::exists(path));

    asked = false;
    AnswerMessage(QStringLiteral("ごみ箱に移動しますか？"), QMessageBox::Yes, &asked);
    Click(CMD_DELETE);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fs::exists(path));
    const fs::path trash = m_root / "data" / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files" / name));
    const std::string info = ReadAll(trash / "info" / (name + ".trashinfo"));
    EXPECT_NE(info.find("Path="), std::string::npos) << info;
    // The entry stays, now undecodable; its key never groups again.
    EXPECT_EQ(List().imageTable.Count(), 8);
    EXPECT_EQ(ShownPath(), path);
    EXPECT_FALSE(Button(CMD_DELETE)->isEnabled());
    bool unusable = false;
    for (const uint32_t key : List().similarityTables.sortKeys) {
        if ((key & 0xFFFF) == entry) unusable = (key >> 16) == 0xFFFF;
    }
    EXPECT_TRUE(unusable);
}

TEST_F(ListCommandsTest, SourceVideoAndExternalProgram) {
    WriteTwoVideos();
    WriteScene(m_frames / "photo.jpg", SCENES[1], 4);
    Open();
    OpenPreviewAndWait(9);
    List().currentIndex = PositionOf("b.avi.0000250.jpg");
    m_window->LoadAndShowCurrent();
    Click(CMD_SOURCE_VIDEO);
    EXPECT_EQ(Record(), "xdg-open\n" + (m_root / "videos" / "b.avi").string() + "\n");

    Click(CMD_STARTUP_PROGRAM);
    EXPECT_EQ(Record(), "xdg-open\n" + ShownPath() + "\n");

    m_context.viewerSettings.startupProgram = "recorder --select 'two words'";
    Click(CMD_STARTUP_PROGRAM);
    EXPECT_EQ(Record(), "recorder\n--select\ntwo words\n" + ShownPath() + "\n");

    // With the preview closed the folder is passed.
    Click(CMD_PREVIEW);
    Click(CMD_STARTUP_PROGRAM);
    EXPECT_EQ(Record(), "recorder\n--select\ntwo words\n" + m_context.currentFolder + "\n");
}

TEST_F(ListCommandsTest, SettingsDialogChangesTheNextTimer) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WriteScene(m_frames / name, SCENES[0], 4);
    Open();
    OpenPreviewAndWait(3);
    QTreeView* tree = m_window->findChild<QTreeView*>();
    const auto setPreviewInterval = [&](const char* text, bool accept) {
        WhenModal([=](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("設定"));
            QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("previewInterval"));
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(
                buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        Click(CMD_SETTINGS);
    };

    setPreviewInterval("30", false);
    EXPECT_EQ(m_context.viewerSettings.previewIntervalMs, 200);
    setPreviewInterval("60000", true);
    ASSERT_EQ(m_context.viewerSettings.previewIntervalMs, 60000);
    QTest::keyClick(tree, Qt::Key_Space);  // automatic page advance at one minute
    // The timer took the interval when it started.
    ASSERT_TRUE(m_window->TimerRunning());
    EXPECT_EQ(m_window->TimerIntervalMs(), 60000);
    EXPECT_EQ(List().currentIndex, 0);
    QTest::keyClick(tree, Qt::Key_Space);

    setPreviewInterval("30", true);
    ASSERT_EQ(m_context.viewerSettings.previewIntervalMs, 30);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return List().currentIndex == 2; }, 5000));
}

TEST_F(ListCommandsTest, WhileAVideoIsShownSortAndSearchSpeakToTheHelper) {
    for (const char* name : {"a.jpg", "b.jpg"}) WriteScene(m_frames / name, SCENES[0], 4);
    Open();
    OpenPreviewAndWait(2);
    testing::RecordingWindow helper("Player");
    ASSERT_NE(helper.id, 0u);
    // The helper announces itself and embeds its video.
    const auto viewer = static_cast<uint32_t>(m_window->winId());
    helper.Post(viewer, WM_HELPER_HELLO, helper.id, 0);
    helper.Post(viewer, WM_HELPER_DISPLAY, 1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->Video().Shown(); }));

    for (const auto& [command, message] : {std::pair{CMD_SIMILARITY, WM_HELPER_MUTE},
                                           std::pair{CMD_NAME_SEARCH, WM_HELPER_CAPTURE}}) {
        SCOPED_TRACE(command);
        helper.got.clear();
        Click(command);
        ASSERT_TRUE(helper.WaitFor(1));
        ASSERT_EQ(helper.got.size(), 1u);
        EXPECT_EQ(helper.got[0].number, message);
        EXPECT_EQ(helper.got[0].wParam, 0u);
        EXPECT_EQ(helper.got[0].lParam, 0u);
        EXPECT_EQ(m_window->WorkerState(), 0);
        EXPECT_FALSE(List().similarityTables.signaturesValid);
        EXPECT_EQ(List().matchCount, -1);
    }
    helper.Close();
    // Its window gone, the viewer forgets it and shows its pictures again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->Video().DisplayState() == VIDEO_NONE; }));
}

}  // namespace
}  // namespace tofra
