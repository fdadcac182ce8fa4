// SPDX-License-Identifier: GPL-3.0-or-later
// The video sampling dialog with the real `sampling` (and a stand-in for
// bexmo's sampling side) on a display with a window manager: runs over
// generated videos, the frames and their pictures, stop, the gaps of a second
// run, the switch to the RealMedia helper, closing mid-run and a missing
// helper.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "platform/media/video_lengths.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/window_text.h"
#include "sampling/tests/test_videos.h"
#include "tests/support/children.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/test_application.h"
#include "tests/support/when_modal.h"
#include "viewer/ui/video_sampling_dialog.h"

namespace tofra {
namespace {

using namespace std::chrono_literals;
using namespace tofra::testing;

// Runs the event loop until `done` holds or `limit` has passed; its events
// are handled as they come (the progress watch samples every millisecond).
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    return RunQtUntil(done, limit);
}

class SamplingDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        TestApplication("sampling_dialog_test");
        s_connection = x11::QtConnection().release();
        ASSERT_NE(s_connection, nullptr);
        s_dispatcher = new x11::MessageDispatcher(*s_connection);
        s_pump = new x11::QtMessagePump(*s_dispatcher);
    }

    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_bin = fs::path(m_folder.Path()) / "bin";
        fs::create_directories(m_bin);
        fs::create_symlink(fs::path(BinDir()) / "sampling", m_bin / "sampling");
        fs::create_symlink(fs::path(BinDir()) / media::VIDEO_LENGTHS_MODULE,
                           m_bin / media::VIDEO_LENGTHS_MODULE);
        fs::create_symlink(fs::path(BinDir()).parent_path() / "tests" / "bexmo_sampling_peer",
                           m_bin / "bexmo");
        m_videos = fs::path(m_folder.Path()) / "videos";
        m_peerLog = fs::path(m_folder.Path()) / "peer.log";
        setenv("TOFRA_PEER_LOG", m_peerLog.c_str(), 1);
    }

    void TearDown() override {
        EXPECT_TRUE(WaitFor([&] { return Helpers() == 0; }, 10s));
    }

    std::unique_ptr<CVideoSamplingDlg> Open(SamplingTimes times = {0.0, 1.0, 3.0},
                                            bool subfolders = false) {
        SamplingDialogSetup setup{m_videos.string(), subfolders, m_bin.string() + "/", times};
        auto dialog = std::make_unique<CVideoSamplingDlg>(setup, *s_connection, *s_dispatcher);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    template <typename Widget>
    static Widget* Control(QWidget* dialog, const char* name) {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QString Text(QWidget* dialog, const char* name) {
        if (auto* button = dialog->findChild<QPushButton*>(QLatin1String(name))) {
            return button->text();
        }
        if (auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name))) return edit->text();
        return Control<QLabel>(dialog, name)->text();
    }
    static void Type(QWidget* dialog, const char* name, const QString& text) {
        QLineEdit* edit = Control<QLineEdit>(dialog, name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void Click(QWidget* dialog, const char* name) {
        QTest::mouseClick(Control<QPushButton>(dialog, name), Qt::LeftButton);
    }
    static bool Finished(QDialog* dialog) { return !dialog->isVisible(); }
    static double Position(QWidget* dialog) { return Text(dialog, "position").toDouble(); }

    int Helpers() const { return ChildrenRunning(fs::path(BinDir()) / "sampling"); }
    std::vector<std::string> PeerLog() const {
        std::vector<std::string> lines;
        std::ifstream in(m_peerLog);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static inline x11::Connection* s_connection = nullptr;
    static inline x11::MessageDispatcher* s_dispatcher = nullptr;
    static inline x11::QtMessagePump* s_pump = nullptr;
    TempFolder m_folder;
    fs::path m_bin;
    fs::path m_videos;
    fs::path m_peerLog;
};

TEST_F(SamplingDialogTest, ShowsItsControlsAndTheList) {
    fs::create_directories(m_videos);
    for (const char* name : {"b.AVI", "a.wmv", "x.rm", "movie.mpe"}) {
        std::ofstream(m_videos / name) << "x";
    }
    auto dialog = Open({1.5, 0.25, 3.0});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("動画サンプリング"));
    EXPECT_EQ(Text(dialog.get(), "start"), QStringLiteral("開始"));
    EXPECT_EQ(Text(dialog.get(), "cancel"), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(Text(dialog.get(), "file"), QStringLiteral("ファイル"));
    EXPECT_EQ(Text(dialog.get(), "startTime"), QStringLiteral("1.50"));
    EXPECT_EQ(Text(dialog.get(), "interval"), QStringLiteral("0.25"));
    EXPECT_EQ(Text(dialog.get(), "endTime"), QStringLiteral("3.00"));
    EXPECT_EQ(Text(dialog.get(), "counter"), QStringLiteral("1/3"));
    const std::string first = (m_videos / "a.wmv").string();
    EXPECT_EQ(Text(dialog.get(), "path").toStdString(), first);
    // The helpers read the path from the display's own window.
    const x11::WindowId pathWindow =
        static_cast<x11::WindowId>(Control<QLabel>(dialog.get(), "path")->winId());
    EXPECT_EQ(x11::WindowText(*s_connection, pathWindow), first);
    EXPECT_EQ(dialog->Run().List().size(), 3u);
    // What assistive technology reads: each field by its label, each display
    // as its text with what it is.
    const auto read = [&](const char* name, QAccessible::Text which) {
        QWidget* control = dialog->findChild<QWidget*>(QLatin1String(name));
        return control == nullptr ? QString()
                                  : QAccessible::queryAccessibleInterface(control)->text(which);
    };
    EXPECT_EQ(read("startTime", QAccessible::Name), QStringLiteral("開始時間(秒)"));
    EXPECT_EQ(read("interval", QAccessible::Name), QStringLiteral("間隔(秒)"));
    EXPECT_EQ(read("endTime", QAccessible::Name), QStringLiteral("終了時間(秒)"));
    EXPECT_EQ(read("path", QAccessible::Name).toStdString(), first);
    EXPECT_EQ(read("path", QAccessible::Description), QStringLiteral("処理中の動画"));
    EXPECT_EQ(read("counter", QAccessible::Name), QStringLiteral("1/3"));

    // Invalid times: the message, and nothing starts.
    Type(dialog.get(), "interval", "0");
    bool told = false;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        told = box != nullptr && box->text() == QStringLiteral("値が間違っています!") &&
               box->icon() == QMessageBox::Warning;
        modal->close();
    });
    Click(dialog.get(), "start");
    EXPECT_TRUE(WaitFor([&] { return told; }, 10s));
    EXPECT_EQ(Text(dialog.get(), "start"), QStringLiteral("開始"));
    EXPECT_FALSE(dialog->Run().Busy());

    // Cancel without any run: Cancel.
    Click(dialog.get(), "cancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(SamplingDialogTest, RunsTheListShowingProgressAndClosesWithOk) {
    ASSERT_TRUE(MakeTestVideo("mpeg4", m_videos / "b.AVI", 4));
    ASSERT_TRUE(MakeTestVideo("h264", m_videos / "a.mp4", 3));
    auto dialog = Open({0.0, 10.0, 99999.0});
    Type(dialog.get(), "startTime", "0.5");
    Type(dialog.get(), "interval", "0.5");
    Type(dialog.get(), "endTime", "2.5");
    auto* bar = Control<QProgressBar>(dialog.get(), "progress");
    std::set<int> barValues;
    std::set<QString> positions;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        barValues.insert(bar->value());
        positions.insert(Text(dialog.get(), "position"));
    });
    watch.start(1);
    // As a person would, after the lengths have come (the bar needs them).
    ASSERT_TRUE(WaitFor([&] { return dialog->Run().VideoLength(0).has_value(); }));
    Click(dialog.get(), "start");
    EXPECT_EQ(Text(dialog.get(), "start"), QStringLiteral("中止"));
    EXPECT_FALSE(Control<QPushButton>(dialog.get(), "cancel")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(dialog.get(), "file")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Finished(dialog.get()); }));
    watch.stop();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Times(), (SamplingTimes{0.5, 0.5, 2.5}));
    EXPECT_EQ(bar->value(), 1000);
    EXPECT_EQ(Text(dialog.get(), "frames"), QStringLiteral("書き出し 10 枚"));
    EXPECT_TRUE(positions.contains(QStringLiteral("2.50")));
    // Somewhere inside the first video the bar stood between its ends.
    EXPECT_TRUE(std::any_of(barValues.begin(), barValues.end(),
                            [](int value) { return value > 0 && value < 500; }));

    // The true path: the frames of b.AVI are named after b.AVI.
    std::vector<std::string> expected;
    for (int position : {50, 100, 150, 200, 250}) {
        expected.push_back(FrameName("a.mp4", position));
    }
    for (int position : {50, 100, 150, 200, 250}) {
        expected.push_back(FrameName("b.AVI", position));
    }
    std::sort(expected.begin(), expected.end());
    // a.mp4 is 3 s long: 2.5 is its last instant; b.AVI's too.
    EXPECT_EQ(NamesIn(m_videos / "jpg").size(), 10u);
    EXPECT_EQ(NamesIn(m_videos / "jpg"), expected);
    for (int position : {50, 150, 250}) {
        ExpectFrameShows(m_videos / "jpg" / FrameName("b.AVI", position), position, 99);
        ExpectFrameShows(m_videos / "jpg" / FrameName("a.mp4", position), position, 74);
    }
}

TEST_F(SamplingDialogTest, StopLeavesTheDialogUsableAndASecondRunFillsTheGaps) {
    ASSERT_TRUE(MakeTestVideo("mpeg4", m_videos / "long.avi", 30, "320x240"));
    auto dialog = Open({0.0, 0.04, 99999.0});
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return Position(dialog.get()) >= 2.0; }));
    Click(dialog.get(), "start");
    EXPECT_EQ(Text(dialog.get(), "start"), QStringLiteral("開始"));
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), "cancel")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), "file")->isEnabled());
    EXPECT_EQ(Text(dialog.get(), "path"), QStringLiteral(" "));
    // The stopped sampler ends: its video stops at the mark, it is told to
    // quit when it reports the video done.
    ASSERT_TRUE(WaitFor([&] { return Helpers() == 0; }, 10s));
    const std::vector<std::string> firstRun = NamesIn(m_videos / "jpg");
    ASSERT_GE(firstRun.size(), 50u);
    ASSERT_LT(firstRun.size(), 750u);
    EXPECT_TRUE(dialog->isVisible());

    // Take out some frames; a second run over a shorter range writes just those.
    Type(dialog.get(), "interval", "0.4");
    Type(dialog.get(), "endTime", "1.2");
    std::vector<fs::file_time_type> kept;
    for (int position : {0, 80}) {
        fs::remove(m_videos / "jpg" / FrameName("long.avi", position));
    }
    kept.push_back(fs::last_write_time(m_videos / "jpg" / FrameName("long.avi", 40)));
    kept.push_back(fs::last_write_time(m_videos / "jpg" / FrameName("long.avi", 120)));
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return Finished(dialog.get()); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Text(dialog.get(), "frames"), QStringLiteral("書き出し 2 枚"));
    EXPECT_EQ(NamesIn(m_videos / "jpg").size(), firstRun.size());
    EXPECT_EQ(fs::last_write_time(m_videos / "jpg" / FrameName("long.avi", 40)), kept[0]);
    EXPECT_EQ(fs::last_write_time(m_videos / "jpg" / FrameName("long.avi", 120)), kept[1]);
    ExpectFrameShows(m_videos / "jpg" / FrameName("long.avi", 0), 0, 749);
    ExpectFrameShows(m_videos / "jpg" / FrameName("long.avi", 80), 80, 749);
}

// The switch from sampling to the RealMedia helper, with the stand-in or
// with bexmo itself in the helper's place.
class SamplingSwitchTest : public SamplingDialogTest, public ::testing::WithParamInterface<bool> {
  protected:
    static bool RealBexmo() { return GetParam(); }
};

TEST_P(SamplingSwitchTest, SwitchesToTheRealMediaHelperInTheCorner) {
    if (RealBexmo()) {
        fs::remove(m_bin / "bexmo");
        fs::create_symlink(fs::path(BinDir()) / "bexmo", m_bin / "bexmo");
    }
    ASSERT_TRUE(MakeTestVideo("mpeg1", m_videos / "a.mpg", 2));
    ASSERT_TRUE(MakeTestVideo("rv10", m_videos / "x.rm", 2));
    auto dialog = Open({0.0, 0.5, 1.0});
    const QPoint before = dialog->frameGeometry().topLeft();
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return Finished(dialog.get()); }, 60s));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    std::vector<std::string> expected;
    for (int position : {0, 50, 100}) expected.push_back(FrameName("a.mpg", position));
    if (RealBexmo()) {
        for (int position : {0, 50, 100}) expected.push_back(FrameName("x.rm", position));
    } else {
        EXPECT_EQ(PeerLog(), std::vector<std::string>{(m_videos / "x.rm").string()});
    }
    EXPECT_EQ(NamesIn(m_videos / "jpg"), expected);
    if (RealBexmo()) {
        for (int position : {0, 50, 100}) {
            ExpectFrameShows(m_videos / "jpg" / FrameName("x.rm", position), position, 49);
        }
        EXPECT_TRUE(
            WaitFor([&] { return ChildrenRunning(fs::path(BinDir()) / "bexmo") == 0; }, 10s));
    }
    const QRect desktop = dialog->screen()->availableGeometry();
    const QPoint corner(desktop.x() + desktop.width(), desktop.y() + desktop.height() - 24);
    const QRect frame = dialog->frameGeometry();
    EXPECT_NE(frame.topLeft(), before);
    EXPECT_EQ(QPoint(frame.x() + frame.width(), frame.y() + frame.height()), corner);
}

INSTANTIATE_TEST_SUITE_P(Helpers, SamplingSwitchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Bexmo" : "StandIn");
                         });

TEST_F(SamplingDialogTest, TheRealBexmoSamplesTheRealMediaFiles) {
    fs::remove(m_bin / "bexmo");
    fs::create_symlink(fs::path(BinDir()) / "bexmo", m_bin / "bexmo");
    ASSERT_TRUE(MakeTestVideo("mpeg1", m_videos / "a.mpg", 2));
    ASSERT_TRUE(MakeTestVideo("rv20", m_videos / "x.rm", 3));
    ASSERT_TRUE(MakeTestVideo("rv10", m_videos / "y.rm", 3));
    auto dialog = Open({0.0, 0.5, 1.0});
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return Finished(dialog.get()); }, 60s));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    std::vector<std::string> expected;
    for (const char* video : {"a.mpg", "x.rm", "y.rm"}) {
        for (int position : {0, 50, 100}) expected.push_back(FrameName(video, position));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(m_videos / "jpg"), expected);
    for (const char* video : {"x.rm", "y.rm"}) {
        for (int position : {0, 50, 100}) {
            ExpectFrameShows(m_videos / "jpg" / FrameName(video, position), position, 74);
        }
    }
    EXPECT_TRUE(WaitFor([] { return ChildrenRunning(fs::path(BinDir()) / "bexmo") == 0; }, 10s))
        << "bexmo ended with the run";
}

TEST_F(SamplingDialogTest, ClosingMidRunTellsTheHelperToQuit) {
    ASSERT_TRUE(MakeTestVideo("mpeg4", m_videos / "long.avi", 30, "320x240"));
    auto dialog = Open({0.0, 0.04, 99999.0});
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return Position(dialog.get()) >= 1.0; }));
    ASSERT_EQ(Helpers(), 1);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(Finished(dialog.get()));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(WaitFor([&] { return Helpers() == 0; }, 10s));
    EXPECT_LT(NamesIn(m_videos / "jpg").size(), 750u);
}

TEST_F(SamplingDialogTest, AMissingHelperIsNamedAndTheDialogStaysIdle) {
    ASSERT_TRUE(MakeTestVideo("mpeg1", m_videos / "a.mpg", 1));
    fs::remove(m_bin / "sampling");
    auto dialog = Open();
    QString told;
    WhenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) told = box->text();
        modal->close();
    });
    Click(dialog.get(), "start");
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 10s));
    EXPECT_TRUE(told.contains(QString::fromStdString((m_bin / "sampling").string())))
        << told.toStdString();
    EXPECT_EQ(Text(dialog.get(), "start"), QStringLiteral("開始"));
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), "cancel")->isEnabled());
    EXPECT_FALSE(dialog->Run().Busy());
}

TEST_F(SamplingDialogTest, TheChooserReplacesTheList) {
    fs::create_directories(m_videos);
    for (const char* name : {"a.avi", "b.MKV"}) {
        std::ofstream(m_videos / name) << "x";
    }
    auto dialog = Open();
    QString title;
    QStringList filters;
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (chooser == nullptr) {
            modal->close();
            return;
        }
        title = chooser->windowTitle();
        filters = chooser->nameFilters();
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("\"b.MKV\" \"a.avi\""));
        QMetaObject::invokeMethod(chooser, "accept");
    });
    Click(dialog.get(), "file");
    ASSERT_TRUE(WaitFor([&] { return !title.isEmpty(); }, 10s));
    EXPECT_EQ(title, QStringLiteral("動画ファイル入力"));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Video Files (*.avi *.qt *.mov *.mpg")));
    EXPECT_EQ(filters[1], QStringLiteral("All Files (*)"));
    ASSERT_TRUE(WaitFor([&] { return dialog->Run().List().size() == 2; }, 10s));
    EXPECT_EQ(dialog->Run().List()[0].path, (m_videos / "b.MKV").string());
    EXPECT_EQ(Text(dialog.get(), "counter"), QStringLiteral("1/2"));
}

}  // namespace
}  // namespace tofra
