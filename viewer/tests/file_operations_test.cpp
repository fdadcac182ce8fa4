// The file commands on a real X server: the trash of a temporary home, and
// recording stubs first on PATH in place of xdg-open and the external
// program.
#include "viewer/ui/file_operations.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "viewer/core/image_list.h"
#include "viewer/core/similarity_worker.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/worker_thread.h"
#include "viewer/tests/recording_home.h"
#include "viewer/tests/test_application.h"
#include "viewer/tests/test_jpeg.h"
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
        viewerSettings = ViewerSettings{};
        startMode = 0;
        currentIndex = 0;
        currentFolder = m_frames.string();
        ScanFolder(currentFolder);
        ASSERT_EQ(imageTable.Count(), 3);
    }
    void TearDown() override {
        imageTable.Release();
        orderTable = {};
        matchCount = -1;
        similarityTables.Release();
        currentFolder.clear();
        currentImagePath.clear();
    }

    void Show(int position) {
        currentIndex = position;
        currentImagePath = std::string(EntryAt(position).path);
    }
    // The stub's record, once written; removed for the next run.
    std::string Record() { return m_home.Record(); }

    testing::RecordingHome m_home;
    fs::path m_root;
    fs::path m_frames;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(FileOperationsTest, DeleteAsksThenTrashes) {
    Show(1);
    const std::string path = currentImagePath;
    int shown = 0;
    QString message;

    OnDeleteToRecycleBin(m_window.get(), false, [&] { ++shown; });  // preview closed: nothing
    EXPECT_TRUE(message.isEmpty());

    AnswerMessage(QMessageBox::No, &message);
    OnDeleteToRecycleBin(m_window.get(), true, [&] { ++shown; });
    EXPECT_EQ(message, QStringLiteral("Tofra|ごみ箱に移動しますか？"));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(shown, 0);

    AnswerMessage(QMessageBox::Yes, &message);
    OnDeleteToRecycleBin(m_window.get(), true, [&] { ++shown; });
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(shown, 1);
    const fs::path trash = m_root / "data" / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files" / "a.avi.0000200.jpg"));
    const std::string info = ReadAll(trash / "info" / "a.avi.0000200.jpg.trashinfo");
    EXPECT_NE(info.find("Path="), std::string::npos) << info;
    EXPECT_NE(info.find("a.avi.0000200.jpg"), std::string::npos) << info;
    EXPECT_EQ(imageTable.Count(), 3);
}

TEST_F(FileOperationsTest, DeletedPictureLeavesTheGroupings) {
    // Three identical pictures, sorted: the deleted one never groups again.
    struct Host : WorkerHost {
        void StepProgress() override {}
        void SetProgressRange(int32_t) override {}
        void WorkerDone(uint32_t, uint32_t) override {}
    } host;
    SimilarityWorker(host, {0, false});
    ASSERT_EQ(matchCount, 3);
    Show(1);
    const uint16_t entry = orderTable[1];
    QString message;
    AnswerMessage(QMessageBox::Yes, &message);
    OnDeleteToRecycleBin(m_window.get(), true, [] {});
    SimilarityWorker(host, {0, false});
    EXPECT_EQ(matchCount, 2);
    EXPECT_EQ(orderTable.back(), entry);
}

TEST_F(FileOperationsTest, SourceVideoWithTheDefaultApplication) {
    Show(0);
    OnOpenSourceVideo(true);  // a worker runs: nothing
    OnOpenSourceVideo(false);
    EXPECT_EQ(Record(), "xdg-open\n" + (m_root / "videos" / "a.avi").string() + "\n");
    Show(2);  // photo.jpg is no frame
    OnOpenSourceVideo(false);
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(m_root / "record"));
}

TEST_F(FileOperationsTest, ExternalProgramGetsThePictureOrTheFolder) {
    Show(2);
    OnRunStartupProgram(true);
    EXPECT_EQ(Record(), "xdg-open\n" + currentImagePath + "\n");
    viewerSettings.startupProgram = "recorder --select 'a b'";
    OnRunStartupProgram(true);
    EXPECT_EQ(Record(), "recorder\n--select\na b\n" + currentImagePath + "\n");
    OnRunStartupProgram(false);
    EXPECT_EQ(Record(), "recorder\n--select\na b\n" + currentFolder + "\n");
    // Neither a picture nor a folder, or a prefix without a program: nothing.
    currentFolder.clear();
    OnRunStartupProgram(false);
    viewerSettings.startupProgram = "";
    OnRunStartupProgram(true);
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(m_root / "record"));
}

TEST_F(FileOperationsTest, OrderingRefusesTooManyPictures) {
    // 16-bit display orders hold at most 65533 pictures; no file is read
    // before the refusal.
    struct Host : ImageListHost {
        void ReleaseDerivedTables() override {}
        void PrepareForWorker() override { ++prepared; }
        void AfterFolderScan() override {}
        void StepProgress() override {}
        void SetProgressRange(int32_t) override {}
        void WorkerDone(uint32_t, uint32_t) override {}
        int prepared = 0;
    } host;
    imageTable.Release();
    for (int i = 0; i < MAX_ORDERED_PICTURES; ++i) {
        imageTable.Append("/nowhere", "p" + std::to_string(i) + ".jpg");
    }
    int shown = 0;
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    OnSimilaritySort(m_window.get(), host, 0, [&] { ++shown; });
    EXPECT_EQ(message, QStringLiteral("Tofra|類似並替え最大個数は65534個です!"));
    AnswerMessage(QMessageBox::Ok, &message);
    OnNameSearch(m_window.get(), [&] { ++shown; });
    EXPECT_EQ(message, QStringLiteral("Tofra|検索最大個数は65534個です!"));
    EXPECT_EQ(host.prepared, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(orderTable.empty());
}

}  // namespace
}  // namespace tofra
