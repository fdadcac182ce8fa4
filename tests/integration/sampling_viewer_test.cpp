// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling from the viewer, by a person's input on a display with a window
// manager: "サ" in the main window, the times typed, "開始", a stop in the
// middle and a second start, all as X input (xdotool); the real `sampling`
// cuts the generated videos; afterwards the viewer lists the new frames and
// each shows the picture of its moment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "common/frame_names.h"
#include "platform/media/video_lengths.h"
#include "sampling/tests/test_videos.h"
#include "tests/support/children.h"
#include "tests/support/test_application.h"
#include "tests/support/when_modal.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/ui/command_registry.h"
#include "viewer/ui/list_commands.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/video_sampling_dialog.h"

namespace tofra {
namespace {

using namespace tofra::testing;

// X input at the middle of a widget: mouse there, then what `then` adds.
void ClickOn(QWidget* widget, const QStringList& then = {}) {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    QStringList arguments = {
        "mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()),
        "click",     "1"};
    arguments += then;
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0);
}

// Replaces an edit's text by typing, as a person would.
void TypeInto(QLineEdit* edit, const QString& text) {
    ClickOn(edit, {"key", "ctrl+a", "type", "--delay", "20", text});
}

class SamplingViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApplication("sampling_viewer_test");
        ASSERT_FALSE(m_folder.Path().empty());
        m_bin = fs::path(m_folder.Path()) / "bin";
        fs::create_directories(m_bin);
        fs::create_symlink(fs::path(BinDir()) / "sampling", m_bin / "sampling");
        fs::create_symlink(fs::path(BinDir()) / media::VIDEO_LENGTHS_MODULE,
                           m_bin / media::VIDEO_LENGTHS_MODULE);
        m_videos = fs::path(m_folder.Path()) / "videos";
        m_context.exeDirectory = m_bin.string() + "/";
        m_context.viewerFlags = FLAG_ROTATE_FULLSCREEN;
    }
    void TearDown() override {
        m_window.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Helpers() == 0; }, 10000));
    }

    MainWindow& Open() {
        m_window = std::make_unique<MainWindow>(
            m_context, ImageList{},
            MainWindowStart{m_videos.string(), QString::fromStdString(m_folder.Path())});
        BindListCommands(*m_window);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
    QPushButton* Button(int id) { return m_window->findChild<QPushButton*>(QString::number(id)); }
    int Helpers() const { return ChildrenRunning(fs::path(BinDir()) / "sampling"); }

    TempFolder m_folder;
    fs::path m_bin;
    fs::path m_videos;
    ViewerContext m_context;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(SamplingViewerTest, SamplesTheFolderAndListsTheFrames) {
    ASSERT_TRUE(MakeTestVideo("mpeg4", m_videos / "clip.AVI", 3));
    ASSERT_TRUE(MakeTestVideo("h264", m_videos / "long.mp4", 20, "320x240"));
    MainWindow& window = Open();
    ClickOn(Button(CMD_PREVIEW));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(CMD_SAMPLING)->isEnabled(); }, 10000));
    ASSERT_TRUE(window.List().Empty());

    // The dialog is driven from inside its own loop, one step per tick.
    enum class Step { TYPE, STOP, RESTART, FINISH } step = Step::TYPE;
    QWidget* dialog = nullptr;  // the viewer destroys it after its loop
    bool closed = false;
    std::set<int> barValues;
    QString frames;
    std::size_t framesAtStop = 0;
    bool stoppedCleanly = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isActiveWindow() ||
            modal->windowTitle() != QStringLiteral("動画サンプリング")) {
            return;
        }
        if (dialog != modal) {
            dialog = modal;
            // Before the viewer destroys it: its last counts.
            QObject::connect(qobject_cast<QDialog*>(dialog), &QDialog::finished, [&] {
                frames = dialog->findChild<QLabel*>(QStringLiteral("frames"))->text();
                closed = true;
            });
            QObject::connect(dialog, &QObject::destroyed, [&] { dialog = nullptr; });
        }
        auto* start = dialog->findChild<QPushButton*>(QStringLiteral("start"));
        const auto text = [&](const char* name) {
            return dialog->findChild<QLabel*>(QLatin1String(name))->text();
        };
        barValues.insert(dialog->findChild<QProgressBar*>(QStringLiteral("progress"))->value());
        switch (step) {
            case Step::TYPE:
                // The bar needs the second video's length: as a person would,
                // start once the lengths have come.
                if (!qobject_cast<CVideoSamplingDlg*>(dialog)->Run().VideoLength(1)) break;
                TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("startTime")), "0");
                TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("interval")), "0.04");
                TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("endTime")), "99999");
                ClickOn(start);
                step = Step::STOP;
                break;
            case Step::STOP:
                // Once the second video is under way: the pointer still lies
                // on the button, so a click is the quickest input there is.
                if (text("counter") == QStringLiteral("2/2")) {
                    ASSERT_EQ(QProcess::execute("xdotool", {"click", "1"}), 0);
                    step = Step::RESTART;
                }
                break;
            case Step::RESTART:
                if (start->text() == QStringLiteral("開始") && Helpers() == 0) {
                    stoppedCleanly =
                        text("path") == QStringLiteral(" ") &&
                        dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->isEnabled();
                    framesAtStop = NamesIn(m_videos / "jpg").size();
                    ClickOn(start);
                    step = Step::FINISH;
                }
                break;
            case Step::FINISH:
                break;
        }
    });
    driver.start();
    ClickOn(Button(CMD_SAMPLING));
    // The dialog closes by itself after the second run; the viewer reads the
    // folder again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return step == Step::FINISH && closed; }, 120000));
    driver.stop();
    EXPECT_TRUE(stoppedCleanly);
    // The times typed are what the settings file's lines 9 to 11 will hold.
    const std::string lines = FormatViewerSettings(
        {m_context.viewerSettings, m_context.viewerFlags, m_context.currentFolder});
    EXPECT_NE(lines.find("\n0.00\n0.04\n99999.00\n"), std::string::npos) << lines;

    const std::vector<std::string> written = NamesIn(m_videos / "jpg");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.WorkerState() == 0 &&
                   static_cast<std::size_t>(window.List().Count()) == written.size();
        },
        10000));
    // Every 0.04 s of 3 s and 20 s, the last instant as the sums fall.
    EXPECT_GE(written.size(), 75u + 500u);
    EXPECT_LE(written.size(), 76u + 501u);
    EXPECT_GE(framesAtStop, 75u);
    EXPECT_LT(framesAtStop, written.size() - 100);
    // The second run wrote the gaps only.
    EXPECT_EQ(frames, QStringLiteral("書き出し %1 枚").arg(written.size() - framesAtStop));
    EXPECT_TRUE(std::any_of(barValues.begin(), barValues.end(),
                            [](int value) { return value > 500 && value < 1000; }));

    std::set<std::string> listed;
    for (int32_t i = 0; i < window.List().Count(); ++i) {
        listed.insert(std::string(window.List().EntryAt(i).Name()));
    }
    EXPECT_EQ(listed, std::set<std::string>(written.begin(), written.end()));
    for (const std::string& name : written) {
        const std::string path = (m_videos / "jpg" / name).string();
        const auto video = VideoOfFrame(path, FramePrefixLength(path));
        ASSERT_TRUE(video.has_value()) << name;
        const bool clip = video->videoPath == (m_videos / "clip.AVI").string();
        EXPECT_TRUE(clip || video->videoPath == (m_videos / "long.mp4").string()) << name;
        ExpectFrameShows(path, video->position, clip ? 74 : 499);
    }
}

}  // namespace
}  // namespace tofra
