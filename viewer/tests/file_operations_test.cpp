// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands on a real X server: the trash of a temporary home, and
// recording stubs first on PATH in place of xdg-open and the external
// program.
#include "viewer/ui/file_operations.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/recording_home.h"
#include "tests/support/test_application.h"
#include "tests/support/test_jpeg.h"
#include "viewer/core/auto_reset_event.h"
#include "viewer/core/image_list.h"
#include "viewer/core/similarity_worker.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/ui/name_search_dialog.h"
#include "viewer/ui/similarity_sort.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;

QApplication& App() { return testing::TestApplication("file_operations_test"); }

// Answers the next message box with `button` once it is shown.
void AnswerMessage(QMessageBox::StandardButton button, QString* text) {
    auto* timer = new QTimer(&App());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *text = box->windowTitle() + QLatin1Char('|') + box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    timer->start();
}

TEST(SourceVideoTest, ParentOfTheFrameFolder) {
    struct Row {
        const char* frame;
        std::optional<std::string> video;
    };
    for (const Row& row :
         {Row{"/v/jpg/a.avi.0000100.jpg", "/v/a.avi"},
          Row{"/d/my videos/jpg/clip one.mp4.1234567.jpg", "/d/my videos/clip one.mp4"},
          Row{"/jpg/a.avi.0000100.jpg", "/a.avi"}, Row{"/a.avi.0000100.jpg", std::nullopt},
          Row{"/v/jpg/photo.jpg", std::nullopt}, Row{"/v/jpg/x.a234567.jpg", std::nullopt}}) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(SourceVideoOf(row.frame), row.video);
    }
}

// Takes back the list the similarity worker hands over.
struct ListCatcher : WorkerHost {
    void StepProgress() override {}
    void SetProgressRange(int32_t) override {}
    void OnWorkerDone(WorkerDone done) override { list = std::move(done.list); }
    ImageList list;
};

class FileOperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        m_window = std::make_unique<QWidget>();
        m_root = m_home.Root();
        ASSERT_FALSE(m_root.empty());
        m_frames = m_root / "videos" / "jpg";
        fs::create_directories(m_frames);
        for (const char* name : {"a.avi.0000100.jpg", "a.avi.0000200.jpg", "photo.jpg"}) {
            testing::JpegSpec spec;
            spec.width = 320;
            spec.height = 240;
            ASSERT_TRUE(testing::WriteJpeg((m_frames / name).string(), spec));
        }
        m_context.currentFolder = m_frames.string();
        m_list.ScanFolder(m_context.currentFolder);
        ASSERT_EQ(m_list.Count(), 3);
    }

    void Show(int position) {
        m_list.currentIndex = position;
        m_list.currentImagePath = std::string(m_list.EntryAt(position).path);
    }
    // The similarity sort of the whole list, run here as the worker would.
    void SortAll(GroupingOptions options) {
        ListCatcher catcher;
        AutoResetEvent cancel;
        SimilarityWorker(std::move(m_list), options, cancel, catcher);
        m_list = std::move(catcher.list);
    }
    // The stub's record, once written; removed for the next run.
    std::string Record() { return m_home.Record(); }
    // What the command put into the status line.
    const std::function<void(const QString&)> Say = [this](const QString& text) {
        m_said.push_back(text);
    };
    std::vector<QString> m_said;

    testing::RecordingHome m_home;
    fs::path m_root;
    fs::path m_frames;
    ViewerContext m_context;
    ImageList m_list;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(FileOperationsTest, DeleteAsksThenTrashes) {
    Show(1);
    const std::string path = m_list.currentImagePath;
    int shown = 0;
    QString message;

    // Preview closed: nothing.
    OnDeleteToRecycleBin(
        m_window.get(), m_list, false, [&] { ++shown; }, Say);
    EXPECT_TRUE(message.isEmpty());

    AnswerMessage(QMessageBox::No, &message);
    OnDeleteToRecycleBin(
        m_window.get(), m_list, true, [&] { ++shown; }, Say);
    EXPECT_EQ(message, QStringLiteral("Tofra|ごみ箱に移動しますか？"));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(shown, 0);

    AnswerMessage(QMessageBox::Yes, &message);
    OnDeleteToRecycleBin(
        m_window.get(), m_list, true, [&] { ++shown; }, Say);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(shown, 1);
    const fs::path trash = m_root / "data" / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files" / "a.avi.0000200.jpg"));
    const std::string info = ReadAll(trash / "info" / "a.avi.0000200.jpg.trashinfo");
    EXPECT_NE(info.find("Path="), std::string::npos) << info;
    EXPECT_NE(info.find("a.avi.0000200.jpg"), std::string::npos) << info;
    EXPECT_EQ(m_list.Count(), 3);
}

// A move the trash refuses (here: a folder the user may not change) leaves
// the picture, and the status line and stderr say why.
TEST_F(FileOperationsTest, RefusedDeleteSaysWhyInTheStatusLine) {
    Show(1);
    const std::string path = m_list.currentImagePath;
    const fs::path folder = fs::path(path).parent_path();
    // Not as root, who may change any folder: a folder that cannot hold a
    // trash record stands in for it then.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool refused = access(folder.c_str(), W_OK) != 0;
    if (!refused) {
        fs::permissions(folder, fs::perms::owner_all);
        fs::create_directories(m_root / "data");
        std::ofstream(m_root / "data" / "Trash") << "a file where the trash belongs";
    }
    int shown = 0;
    QString message;
    AnswerMessage(QMessageBox::Yes, &message);
    ::testing::internal::CaptureStderr();
    OnDeleteToRecycleBin(
        m_window.get(), m_list, true, [&] { ++shown; }, Say);
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(shown, 1);
    const std::string reason = refused ? "Permission denied" : "Not a directory";
    ASSERT_EQ(m_said.size(), 1u);
    EXPECT_EQ(m_said[0].toStdString(), "ごみ箱に移動できません（" + reason + "）: " + path);
    EXPECT_EQ(err, "tofra: " + path + ": cannot move to the trash: " + reason + "\n");
}

TEST_F(FileOperationsTest, DeletedPictureLeavesTheGroupings) {
    // Three identical pictures, sorted: the deleted one never groups again.
    SortAll({0, false});
    ASSERT_EQ(m_list.matchCount, 3);
    Show(1);
    const uint16_t entry = m_list.orderTable[1];
    QString message;
    AnswerMessage(QMessageBox::Yes, &message);
    OnDeleteToRecycleBin(
        m_window.get(), m_list, true, [] {}, Say);
    SortAll({0, false});
    EXPECT_EQ(m_list.matchCount, 2);
    EXPECT_EQ(m_list.orderTable.back(), entry);
}

TEST_F(FileOperationsTest, SourceVideoWithTheDefaultApplication) {
    Show(0);
    OnOpenSourceVideo(m_list);
    EXPECT_EQ(Record(), "xdg-open\n" + (m_root / "videos" / "a.avi").string() + "\n");
    Show(2);  // photo.jpg is no frame
    OnOpenSourceVideo(m_list);
    // A program started for it would be under way before this later one,
    // whose record is the one left.
    Show(0);
    OnOpenSourceVideo(m_list);
    EXPECT_EQ(Record(), "xdg-open\n" + (m_root / "videos" / "a.avi").string() + "\n");
}

TEST_F(FileOperationsTest, ExternalProgramGetsThePictureOrTheFolder) {
    Show(2);
    const std::string& picture = m_list.currentImagePath;
    OnRunStartupProgram(m_context, m_list, true);
    EXPECT_EQ(Record(), "xdg-open\n" + picture + "\n");
    m_context.viewerSettings.startupProgram = "recorder --select 'a b'";
    OnRunStartupProgram(m_context, m_list, true);
    EXPECT_EQ(Record(), "recorder\n--select\na b\n" + picture + "\n");
    OnRunStartupProgram(m_context, m_list, false);
    EXPECT_EQ(Record(), "recorder\n--select\na b\n" + m_context.currentFolder + "\n");
    // Neither a picture nor a folder, or a prefix without a program: nothing.
    m_context.currentFolder.clear();
    OnRunStartupProgram(m_context, m_list, false);
    m_context.viewerSettings.startupProgram = "";
    OnRunStartupProgram(m_context, m_list, true);
    // A program started for them would be under way before this later one,
    // whose record is the one left.
    m_context.viewerSettings.startupProgram = "recorder";
    OnRunStartupProgram(m_context, m_list, true);
    EXPECT_EQ(Record(), "recorder\n" + picture + "\n");
}

TEST_F(FileOperationsTest, OrderingRefusesTooManyPictures) {
    // 16-bit display orders hold at most 65533 pictures; no file is read
    // before the refusal.
    struct Host : ImageListHost {
        void PrepareForWorker() override { ++prepared; }
        void PrepareForFolderScan() override { ++prepared; }
        void AfterFolderScan() override {}
        void ShowWhileListing(const std::string&) override {}
        int prepared = 0;
    } host;
    ListCatcher worker;
    m_list.imageTable.Release();
    for (int i = 0; i < MAX_ORDERED_PICTURES; ++i) {
        m_list.imageTable.Append("/nowhere", "p" + std::to_string(i) + ".jpg");
    }
    WorkerHandOver lists(std::move(m_list));
    int shown = 0;
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    OnSimilaritySort(m_window.get(), host, worker, lists, m_context, 0, [&] { ++shown; });
    EXPECT_EQ(message, QStringLiteral("Tofra|類似並替え最大個数は65534個です!"));
    AnswerMessage(QMessageBox::Ok, &message);
    OnNameSearch(m_window.get(), m_context, lists.List(), [&] { ++shown; });
    EXPECT_EQ(message, QStringLiteral("Tofra|検索最大個数は65534個です!"));
    EXPECT_EQ(host.prepared, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(lists.WorkerRunning());
    EXPECT_TRUE(lists.List().orderTable.empty());
}

}  // namespace
}  // namespace tofra
