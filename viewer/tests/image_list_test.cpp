// SPDX-License-Identifier: GPL-3.0-or-later
// The image list: the file filter, the derived offsets, the natural order of
// both scans, the start file, stopping a scan, and trees that could trap a
// careless walk (link loops, FIFOs, long paths).
#include "viewer/core/image_list.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"
#include "viewer/core/auto_reset_event.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/core/worker_host.h"
#include "viewer/core/worker_thread.h"
#include "viewer/jpeg/jpeg_loader.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Records what the scans ask of the main window; OnWorkerDone keeps the list
// handed back and wakes the test as the queued call would wake the main
// window. What the worker reports before it is in `events`, in its order.
class RecordingHost : public ImageListHost, public FolderScanHost {
  public:
    void PrepareForWorker() override { ++prepared; }
    void PrepareForFolderScan() override { ++prepared; }
    void AfterFolderScan() override { ++afterScan; }
    void ShowWhileListing(const std::string& path) override { shownWhileListing.push_back(path); }
    // The scan reports its count instead.
    void StepProgress() override { events.emplace_back("step"); }
    void SetProgressRange(int32_t) override { events.emplace_back("range"); }
    void OnListGrown(int32_t listed) override { events.push_back(std::to_string(listed)); }
    void OnCurrentPictureKnown(std::string path) override { events.push_back(std::move(path)); }
    void OnWorkerDone(WorkerDone done) override {
        std::lock_guard lock(m_mutex);
        m_done = std::move(done);
        m_doneChanged.notify_all();
    }
    // The worker's WorkerDone, once it has come.
    WorkerDone WaitUntilDone() {
        std::unique_lock lock(m_mutex);
        m_doneChanged.wait(lock, [this] { return m_done.has_value(); });
        WorkerDone done = std::move(*m_done);
        m_done.reset();
        return done;
    }

    int prepared = 0;
    int afterScan = 0;
    std::vector<std::string> shownWhileListing;
    // Written by the worker; read once its WorkerDone has come.
    std::vector<std::string> events;

  private:
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    std::optional<WorkerDone> m_done;
};

std::vector<std::string> ListedPaths(const ImageList& list) {
    std::vector<std::string> paths;
    for (int32_t i = 0; i < list.Count(); ++i) paths.emplace_back(list.imageTable.Entry(i).path);
    return paths;
}

std::vector<std::string> ListedNames(const ImageList& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.emplace_back(list.imageTable.Entry(i).Name());
    return names;
}

class ImageListTest : public ::testing::Test {
  protected:
    // Lends m_list to the subfolder scan of `folder` on a worker thread and
    // takes it back from the scan's WorkerDone.
    WorkerDone RunSubfolderScan(const std::string& folder, RecordingHost& host) {
        WorkerThread thread;
        thread.Start([this, &host, folder, lent = std::move(m_list)]() mutable {
            SubfolderScanWorker(std::move(lent), folder, m_cancel, host);
        });
        WorkerDone done = host.WaitUntilDone();
        thread.Join();
        m_list = std::move(done.list);
        return done;
    }
    std::vector<std::string> ListedPaths() const { return tofra::ListedPaths(m_list); }
    std::vector<std::string> ListedNames() const { return tofra::ListedNames(m_list); }

    ImageList m_list;
    AutoResetEvent m_cancel;
    TempFolder m_root;
};

TEST(PictureNameTest, TakesOnlyTheFourExtensionStarts) {
    struct Row {
        const char* name;
        bool taken;
    };
    const Row rows[] = {
        {"a.jpg", true},   {"b.JPEG", true}, {"c.Jpg", false},     {"d.jpgx", true},
        {"e.txt", false},  {"f", false},     {"g.jpeg", true},     {"h.JPG", true},
        {"i.jPEG", false}, {"jpg", false},   {"k.jpg.txt", false}, {"l.txt.jpg", true},
        {".jpg", true},    {"m.jp", false},  {"n.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ImageTable::IsPictureName(row.name), row.taken);
    }
}

TEST_F(ImageListTest, FilterKeepsOnlyPicturesInByteOrder) {
    for (const char* name : {"f", "e.txt", "d.jpgx", "c.Jpg", "b.JPEG", "a.jpg"}) {
        m_root.Touch(name);
    }
    m_list.ScanFolder(m_root.Path());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg", "b.JPEG", "d.jpgx"}));
    EXPECT_EQ(m_list.matchCount, -1);
}

TEST_F(ImageListTest, DerivedOffsetsFollowTheFrameNameRule) {
    struct Row {
        const char* name;
        size_t prefixAfterFolder;  // 0 = not a frame file
    };
    const Row rows[] = {
        {"clip.avi.0001234.jpg", std::string("/clip.avi").size()},
        {"x.1234567.jpg", std::string("/x").size()},
        {"photo.jpg", 0},
        {"x.a234567.jpg", 0},
        {"a.b.avi.0000010.jpg", std::string("/a.b.avi").size()},
        {"clip.avi.12345678.jpg", 0},
    };
    for (const Row& row : rows) m_root.Touch(row.name);
    m_list.ScanFolder(m_root.Path());
    ASSERT_EQ(m_list.imageTable.Count(), 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t index = m_list.imageTable.Find(m_root.Path() + "/" + row.name);
        ASSERT_GE(index, 0);
        const ImageEntry entry = m_list.imageTable.Entry(index);
        EXPECT_EQ(entry.folderPrefixLength, m_root.Path().size() + 1);
        const size_t expected =
            row.prefixAfterFolder == 0 ? 0 : m_root.Path().size() + row.prefixAfterFolder;
        EXPECT_EQ(entry.videoPrefixLength, expected);
        EXPECT_EQ(entry.Name(), row.name);
    }
}

TEST_F(ImageListTest, ManyFilesSurviveGrowthInOrder) {
    std::vector<std::string> expected;
    for (int i = 2499; i >= 0; --i) {
        const std::string name = "clip.avi." + std::to_string(1000000 + i) + ".jpg";
        m_root.Touch(name);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    m_list.ScanFolder(m_root.Path());
    EXPECT_EQ(ListedNames(), expected);
    for (int32_t i = 0; i < m_list.imageTable.Count(); ++i) {
        EXPECT_EQ(m_list.imageTable.Entry(i).path,
                  m_root.Path() + "/" + expected[static_cast<size_t>(i)]);
    }
}

TEST_F(ImageListTest, NamesCompareAsUnsignedBytes) {
    for (const char* name : {"a.jpg", "B.jpg", "\xe3\x81\x82.jpg", "a.jpgx", "_.jpg", "0.jpg"}) {
        m_root.Touch(name);
    }
    m_list.ScanFolder(m_root.Path());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"0.jpg", "B.jpg", "_.jpg", "a.jpg", "a.jpgx",
                                                       "\xe3\x81\x82.jpg"}));
}

TEST_F(ImageListTest, StartFileBecomesCurrentOrLeavesTheIndex) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) m_root.Touch(name);
    struct Row {
        const char* label;
        int32_t mode;
        std::string startFile;
        int32_t indexBefore;
        int32_t indexAfter;
    };
    const Row rows[] = {
        {"found", 1, m_root.Path() + "/d.jpg", 0, 3},
        {"found in full-screen mode", 2, m_root.Path() + "/b.jpg", 4, 1},
        {"not found", 1, m_root.Path() + "/zz.jpg", 2, 2},
        {"no start file", 0, m_root.Path() + "/d.jpg", 2, 2},
        {"index beyond the new list", 0, "", 9, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        m_list.startMode = row.mode;
        m_list.currentImagePath = row.startFile;
        m_list.currentIndex = row.indexBefore;
        m_list.ScanFolder(m_root.Path());
        EXPECT_EQ(m_list.currentIndex, row.indexAfter);
        EXPECT_EQ(m_list.startMode, 0);
    }
}

TEST_F(ImageListTest, UnreadableFolderGivesAnEmptyList) {
    m_root.Touch("a.jpg");
    m_list.ScanFolder(m_root.Path());
    ASSERT_EQ(m_list.imageTable.Count(), 1);
    m_list.ScanFolder(m_root.Path() + "/missing");
    EXPECT_EQ(m_list.imageTable.Count(), 0);
    EXPECT_EQ(m_list.currentIndex, 0);
}

TEST_F(ImageListTest, OnlyRegularFilesAndNoLinkedFolders) {
    m_root.Touch("pics/a.jpg");
    const std::string pics = m_root.Path() + "/pics";
    ASSERT_EQ(mkfifo((pics + "/fifo.jpg").c_str(), 0600), 0);
    fs::create_directory(pics + "/folder.jpg");
    fs::create_symlink(pics + "/a.jpg", pics + "/link.jpg");
    fs::create_symlink(pics + "/nowhere.jpg", pics + "/dangling.jpg");
    // A loop: the scan must neither follow it nor list anything through it.
    fs::create_directory_symlink(m_root.Path(), pics + "/loop");
    fs::create_directory_symlink(pics, pics + "/loop.jpg");

    m_list.ScanFolder(pics);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg", "link.jpg"}));

    RecordingHost host;
    EXPECT_FALSE(RunSubfolderScan(m_root.Path(), host).stopped);
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{pics + "/a.jpg", pics + "/link.jpg"}));
}

TEST_F(ImageListTest, LongPathsAreListedWhole) {
    std::string relative;
    for (int level = 0; level < 12; ++level) relative += std::string(60, char('a' + level)) + "/";
    const std::string name = std::string(200, 'v') + ".avi.0000100.jpg";
    const std::string path = m_root.Touch(relative + name);
    ASSERT_GT(path.size(), 900u);
    const std::string folder = path.substr(0, path.size() - name.size() - 1);

    m_list.ScanFolder(folder);
    ASSERT_EQ(m_list.imageTable.Count(), 1);
    EXPECT_EQ(m_list.imageTable.Entry(0).path, path);
    EXPECT_EQ(m_list.imageTable.Entry(0).videoPrefixLength,
              path.size() - std::string(".0000100.jpg").size());

    RecordingHost host;
    RunSubfolderScan(m_root.Path(), host);
    EXPECT_EQ(ListedPaths(), std::vector<std::string>{path});
}

TEST_F(ImageListTest, PathsBeyondTheSystemLimitAreListedAndOpen) {
    // Made with relative steps: the kernel refuses the whole path.
    const std::string step(200, 'd');
    std::string folder = m_root.Path();
    const fs::path before = fs::current_path();
    ASSERT_EQ(chdir(m_root.Path().c_str()), 0);
    while (folder.size() < PATH_MAX + 200) {
        ASSERT_EQ(mkdir(step.c_str(), 0700), 0);
        ASSERT_EQ(chdir(step.c_str()), 0);
        folder += "/" + step;
    }
    testing::JpegSpec spec;
    spec.width = 24;
    spec.height = 16;
    ASSERT_TRUE(testing::WriteJpeg("deep.jpg", spec));
    fs::current_path(before);
    const std::string path = folder + "/deep.jpg";

    RecordingHost host;
    RunSubfolderScan(m_root.Path(), host);
    ASSERT_EQ(ListedPaths(), std::vector<std::string>{path});
    int width = 0;
    int height = 0;
    EXPECT_TRUE(LoadPictureBgr(path, width, height, 0));
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 16);

    m_list.ScanFolder(folder);
    ASSERT_EQ(m_list.imageTable.Count(), 1);
    EXPECT_EQ(m_list.imageTable.Entry(0).path, path);
}

TEST_F(ImageListTest, SubfolderScanListsTheDeepestFolderOnly) {
    m_root.Touch("one/two/three/notes.txt");
    m_root.Touch("one/two/three/four/b.jpg");
    m_root.Touch("one/two/three/four/a.jpg");
    m_root.Touch("other/readme");
    RecordingHost host;
    const WorkerDone done = RunSubfolderScan(m_root.Path(), host);
    EXPECT_FALSE(done.stopped);
    EXPECT_EQ(done.worker, WorkerKind::FOLDER_SCAN);
    const std::string deepest = m_root.Path() + "/one/two/three/four";
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{deepest + "/a.jpg", deepest + "/b.jpg"}));
    // The count after the one folder that holds pictures; the first entry is
    // not the root's, so it is known only with the whole list.
    EXPECT_EQ(host.events, std::vector<std::string>{"2"});
    EXPECT_EQ(m_list.matchCount, -1);
}

TEST_F(ImageListTest, SubfolderScanOrdersFoldersThenNames) {
    // A few hundred folders at several depths, several thousand files.
    std::vector<std::string> expected;
    for (int top = 0; top < 15; ++top) {
        for (int sub = 0; sub < 20; ++sub) {
            const std::string folder =
                "t" + std::to_string(top) + (sub == 0 ? "" : "/s" + std::to_string(sub) + " x");
            for (int file = 0; file < 12; ++file) {
                const std::string name =
                    (file % 3 == 0 ? "C" : "c") + std::to_string(file * 7 % 12) + ".jpg";
                m_root.Touch(folder + "/" + name);
                m_root.Touch(folder + "/" + name + ".txt");
                expected.push_back(m_root.Path() + "/" + folder + "/" + name);
            }
        }
    }
    m_root.Touch("t3/s4 x/deeper/z.JPG");
    expected.push_back(m_root.Path() + "/t3/s4 x/deeper/z.JPG");
    // Folders ascending by full path, then names: the order of (folder, name).
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        const size_t sa = a.rfind('/');
        const size_t sb = b.rfind('/');
        const std::string_view fa(a.data(), sa);
        const std::string_view fb(b.data(), sb);
        if (fa != fb) return fa < fb;
        return std::string_view(a).substr(sa) < std::string_view(b).substr(sb);
    });
    ASSERT_EQ(expected.size(), 15u * 20u * 12u + 1u);

    m_list.startMode = 1;
    m_list.currentImagePath = m_root.Path() + "/t3/s4 x/deeper/z.JPG";
    RecordingHost host;
    RunSubfolderScan(m_root.Path(), host);
    EXPECT_EQ(ListedPaths(), expected);
    EXPECT_EQ(m_list.startMode, 0);
    EXPECT_EQ(m_list.imageTable.Entry(m_list.currentIndex).path, m_list.currentImagePath);
}

// The count rises while a big folder is read, and the picture that will be
// current is told as soon as it is certain: with no start file and position
// 0, the root's smallest name, once the root is read and before any
// subfolder; otherwise only the whole list can tell.
TEST_F(ImageListTest, SubfolderScanCountsUpAndTellsTheFirstPictureEarly) {
    // Written in an order that is not the sorted one.
    for (int i = 4999; i >= 0; --i) m_root.Touch("p" + std::to_string(10000 + i) + ".jpg");
    for (const char* name : {"a/x.jpg", "a/b/y.jpg", "c/z.jpg"}) m_root.Touch(name);
    const std::string first = m_root.Path() + "/p10000.jpg";
    struct Row {
        const char* name;
        int32_t startMode;
        int32_t currentIndex;
        bool told;
    };
    for (const Row& row : {Row{"new folder", 0, 0, true}, Row{"same folder at 7", 0, 7, false},
                           Row{"start file", 1, 0, false}}) {
        SCOPED_TRACE(row.name);
        m_list.startMode = row.startMode;
        m_list.currentImagePath = m_root.Path() + "/p10007.jpg";
        m_list.currentIndex = row.currentIndex;
        RecordingHost host;
        RunSubfolderScan(m_root.Path(), host);
        // The root first (a report within it, then its end), then a, a/b, c.
        std::vector<std::string> expected = {"4096"};
        if (row.told) expected.push_back(first);
        for (const char* count : {"5000", "5001", "5002", "5003"}) expected.emplace_back(count);
        EXPECT_EQ(host.events, expected);
        ASSERT_EQ(m_list.Count(), 5003);
        EXPECT_EQ(m_list.imageTable.Entry(0).path, first);
        EXPECT_EQ(m_list.imageTable.Entry(4999).Name(), "p14999.jpg");
        EXPECT_EQ(m_list.imageTable.Entry(5000).Name(), "x.jpg");
        EXPECT_EQ(m_list.imageTable.Entry(5002).Name(), "z.jpg");
        EXPECT_EQ(m_list.currentIndex, row.told ? 0 : 7);
    }
}

TEST_F(ImageListTest, StoppedSubfolderScanLeavesAnEmptyList) {
    m_root.Touch("a/x.jpg");
    m_root.Touch("b/y.jpg");
    m_list.ScanFolder(m_root.Path() + "/a");
    ASSERT_EQ(m_list.imageTable.Count(), 1);
    m_cancel.Set();
    RecordingHost host;
    const WorkerDone done = RunSubfolderScan(m_root.Path(), host);
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(done.worker, WorkerKind::FOLDER_SCAN);
    EXPECT_EQ(m_list.imageTable.Count(), 0);
    // The stop request was consumed.
    EXPECT_FALSE(m_cancel.TestAndReset());
}

TEST_F(ImageListTest, RebuildScansOneFolderOrLendsTheListToTheWorker) {
    m_root.Touch("a.jpg");
    m_root.Touch("sub/b.jpg");
    ViewerContext context;
    context.currentFolder = m_root.Path();
    WorkerHandOver lists;
    ImageList& list = lists.List();
    // Tables laid over the old list, which every rebuild releases.
    const auto layTables = [&] {
        list.orderTable = {0};
        list.similarityTables.signaturesValid = true;
        list.similarityTables.sortKeys = {1};
    };
    {
        layTables();
        RecordingHost host;
        EXPECT_EQ(RebuildImageList(lists, context, host, host), 1);
        EXPECT_EQ(host.afterScan, 1);
        EXPECT_EQ(host.prepared, 0);
        EXPECT_TRUE(list.orderTable.empty());
        EXPECT_FALSE(list.similarityTables.signaturesValid);
        EXPECT_TRUE(list.similarityTables.sortKeys.empty());
        EXPECT_EQ(tofra::ListedNames(list), std::vector<std::string>{"a.jpg"});
    }
    {
        layTables();
        ASSERT_TRUE(list.nameSearch.Search(list.imageTable, "a", false).has_value());
        ASSERT_EQ(list.nameSearch.caseFoldState(), 1);
        context.viewerFlags |= FLAG_SUBFOLDERS;
        list.currentIndex = 1;
        // A stop request left over from an earlier worker.
        lists.RequestStop();
        RecordingHost host;
        EXPECT_EQ(RebuildImageList(lists, context, host, host), 0);
        EXPECT_TRUE(lists.WorkerRunning());
        WorkerDone done = host.WaitUntilDone();
        lists.TakeBack(std::move(done.list));
        ASSERT_FALSE(lists.WorkerRunning());
        const ImageList& back = lists.List();
        EXPECT_EQ(host.prepared, 1);
        EXPECT_EQ(host.afterScan, 0);
        EXPECT_FALSE(done.stopped);
        EXPECT_TRUE(back.orderTable.empty());
        EXPECT_FALSE(back.similarityTables.signaturesValid);
        EXPECT_EQ(back.nameSearch.caseFoldState(), 0);
        // The same folder read again: the position stays.
        EXPECT_EQ(back.currentIndex, 1);
        EXPECT_EQ(tofra::ListedNames(back), (std::vector<std::string>{"a.jpg", "b.jpg"}));
        EXPECT_TRUE(host.shownWhileListing.empty());
    }
    {
        // A start file is shown while the worker holds the list.
        lists.List().startMode = 1;
        lists.List().currentImagePath = m_root.Path() + "/sub/b.jpg";
        RecordingHost host;
        EXPECT_EQ(RebuildImageList(lists, context, host, host), 0);
        EXPECT_EQ(host.shownWhileListing, std::vector<std::string>{m_root.Path() + "/sub/b.jpg"});
        WorkerDone done = host.WaitUntilDone();
        lists.TakeBack(std::move(done.list));
        EXPECT_EQ(lists.List().currentIndex, 1);
    }
}

// A folder chosen anew opens at its first picture in both modes; reading the
// same folder again keeps the position, as far as the new list reaches.
TEST_F(ImageListTest, RebuildOpensANewFolderAtItsFirstPicture) {
    for (const char* name : {"a/1.jpg", "a/2.jpg", "a/3.jpg", "b/1.jpg", "b/2.jpg", "b/3.jpg"}) {
        m_root.Touch(name);
    }
    struct Row {
        const char* name;
        bool subfolders;
        const char* folder;  // the second rebuild's
        int32_t expected;
    };
    for (const Row& row :
         {Row{"new folder, one folder", false, "b", 0}, Row{"new folder, subfolders", true, "b", 0},
          Row{"same folder, one folder", false, "a", 2},
          Row{"same folder, subfolders", true, "a", 2}}) {
        SCOPED_TRACE(row.name);
        ViewerContext context;
        if (row.subfolders) context.viewerFlags |= FLAG_SUBFOLDERS;
        WorkerHandOver lists;
        RecordingHost host;
        const auto rebuild = [&](const char* folder) {
            context.currentFolder = m_root.Path() + "/" + folder;
            if (RebuildImageList(lists, context, host, host) == 0) {
                WorkerDone done = host.WaitUntilDone();
                lists.TakeBack(std::move(done.list));
            }
        };
        rebuild("a");
        ASSERT_EQ(lists.List().Count(), 3);
        lists.List().currentIndex = 2;
        rebuild(row.folder);
        ASSERT_EQ(lists.List().Count(), 3);
        EXPECT_EQ(lists.List().currentIndex, row.expected);
    }
}

TEST_F(ImageListTest, EntryAtFollowsTheOrderTable) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) m_root.Touch(name);
    m_list.ScanFolder(m_root.Path());
    EXPECT_EQ(m_list.EntryAt(0).Name(), "a.jpg");
    m_list.orderTable = {2, 0, 1};
    EXPECT_EQ(m_list.EntryAt(0).Name(), "c.jpg");
    EXPECT_EQ(m_list.EntryAt(1).Name(), "a.jpg");
    EXPECT_EQ(m_list.EntryAt(2).Name(), "b.jpg");
}

}  // namespace
}  // namespace tofra
