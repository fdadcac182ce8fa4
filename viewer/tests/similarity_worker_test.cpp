// SPDX-License-Identifier: GPL-3.0-or-later
// The similarity worker over real JPEG files in a temporary folder: decoding
// choices, the grouping, stopping and re-sorting.
#include "viewer/core/similarity_worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/test_jpeg.h"
#include "viewer/core/auto_reset_event.h"
#include "viewer/core/image_list.h"
#include "viewer/core/worker_thread.h"
#include "viewer/jpeg/jpeg_loader.h"

namespace tofra {
namespace {

using testing::JpegSpec;
using testing::TempFolder;

// Records what the worker reports and keeps the list it hands back; asks to
// stop at step `stopAt`.
class RecordingHost : public WorkerHost {
  public:
    RecordingHost(AutoResetEvent& cancel, int stopAt) : m_cancel(cancel), m_stopAt(stopAt) {}
    void StepProgress() override {
        if (++steps == m_stopAt) m_cancel.Set();
    }
    void SetProgressRange(int32_t maximum) override { range = maximum; }
    void OnWorkerDone(WorkerDone done) override {
        ++doneCalls;
        stopped = done.stopped;
        worker = done.worker;
        list = std::move(done.list);
    }
    int steps = 0;
    int32_t range = -1;
    int doneCalls = 0;
    bool stopped = false;
    WorkerKind worker = WorkerKind::FOLDER_SCAN;
    ImageList list;

  private:
    AutoResetEvent& m_cancel;
    int m_stopAt;
};

JpegSpec Picture(int width, int height, int seed = 0) {
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.quality = 95;
    spec.sample = [=](int x, int y, int c) {
        // Large blocks of different greys: contrast that survives 1/8 decoding.
        const int block = (x * 4 / width + seed) % 4 + 4 * ((y * 4 / height) % 4);
        return static_cast<uint8_t>((block * 37 + seed * 50 + c * 5) % 220 + 20);
    };
    return spec;
}

JpegSpec Flat(int width, int height, uint8_t value) {
    JpegSpec spec = Picture(width, height);
    spec.sample = [value](int, int, int) { return value; };
    return spec;
}

class SimilarityWorkerTest : public ::testing::Test {
  protected:
    void Write(const std::string& name, const JpegSpec& spec) {
        ASSERT_TRUE(testing::WriteJpeg(m_folder.Join(name), spec));
    }
    // Scans the folder as the viewer does, then lends the list to the sort on
    // a worker thread and takes it back.
    struct Report {
        int steps;
        int32_t range;
        bool stopped;
    };
    Report Sort(GroupingOptions options, int stopAt = -1, bool scan = true) {
        if (scan) m_list.ScanFolder(m_folder.Path());
        RecordingHost host(m_cancel, stopAt);
        WorkerThread thread;
        thread.Start([this, &host, options, lent = std::move(m_list)]() mutable {
            SimilarityWorker(std::move(lent), options, m_cancel, host);
        });
        thread.Join();
        EXPECT_EQ(host.doneCalls, 1);
        EXPECT_EQ(host.worker, WorkerKind::SIMILARITY_SORT);
        m_list = std::move(host.list);
        return {host.steps, host.range, host.stopped};
    }

    ImageList m_list;
    AutoResetEvent m_cancel;
    TempFolder m_folder;
};

TEST(SignatureDenominatorTest, ChoosesTheSmallestSufficientReduction) {
    struct Row {
        int width8, height8, denominator;
    };
    for (const Row& row :
         {Row{80, 45, 8}, Row{32, 32, 8}, Row{31, 200, 4}, Row{17, 17, 4}, Row{16, 40, 2},
          Row{9, 9, 2}, Row{8, 30, 1}, Row{5, 5, 1}, Row{4, 90, 0}, Row{3, 3, 0}}) {
        SCOPED_TRACE(std::to_string(row.width8) + "x" + std::to_string(row.height8));
        EXPECT_EQ(SignatureDenominator(row.width8, row.height8), row.denominator);
    }
}

TEST_F(SimilarityWorkerTest, SmallPictures) {
    Write("small20.jpg", Picture(20, 20));
    Write("small40.jpg", Picture(40, 40));
    std::vector<uint8_t> signature(SIGNATURE_SIZE);
    EXPECT_FALSE(PictureSignature(m_folder.Join("small20.jpg"), signature.data()).has_value());
    // 40 × 40 decodes to 5 × 5 at 1/8 and is decoded again at full size.
    ASSERT_EQ(PictureSignature(m_folder.Join("small40.jpg"), signature.data()), 0u);
    int width = 0;
    int height = 0;
    const GreyPicture full = LoadGreyPicture(m_folder.Join("small40.jpg"), width, height, 1);
    ASSERT_EQ(width, 40);
    std::vector<uint8_t> expected(SIGNATURE_SIZE);
    ComputeSignature(full.get(), expected.data(), width, height);
    EXPECT_EQ(signature, expected);
    EXPECT_FALSE(PictureSignature(m_folder.Join("missing.jpg"), signature.data()).has_value());
}

struct SortCase {
    const char* name;
    std::vector<std::pair<std::string, JpegSpec>> files;  // in name order
    GroupingOptions options;
    int matchCount;
    std::vector<uint16_t> order;
};

class SimilarityWorkerSortTest : public SimilarityWorkerTest,
                                 public ::testing::WithParamInterface<SortCase> {};

TEST_P(SimilarityWorkerSortTest, Groups) {
    const SortCase& c = GetParam();
    for (const auto& [name, spec] : c.files) Write(name, spec);
    const Report host = Sort(c.options);
    const int n = static_cast<int>(c.files.size());
    EXPECT_FALSE(host.stopped);
    EXPECT_EQ(host.range, 2 * n + 2);
    EXPECT_EQ(host.steps, 2 * n + 1);
    EXPECT_TRUE(m_list.similarityTables.signaturesValid);
    EXPECT_EQ(m_list.matchCount, c.matchCount);
    EXPECT_EQ(m_list.orderTable, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimilarityWorkerSortTest,
    ::testing::Values(
        SortCase{"SinglePicture", {{"a.jpg", Picture(320, 240)}}, {25000, false}, 0, {0}},
        SortCase{"IdenticalPairAtZero",
                 {{"a.jpg", Picture(320, 240)}, {"b.jpg", Picture(320, 240)}},
                 {0, false},
                 2,
                 {0, 1}},
        SortCase{"DifferentPicturesApart",
                 {{"a.jpg", Picture(320, 240)}, {"b.jpg", Picture(320, 240, 1)}},
                 {0, false},
                 0,
                 {0, 1}},
        SortCase{"FlatPairNever",
                 {{"a.jpg", Flat(320, 240, 128)}, {"b.jpg", Flat(320, 240, 128)}},
                 {50000, false},
                 0,
                 {0, 1}},
        SortCase{"LandscapeAndPortraitNever",
                 {{"a.jpg", Picture(320, 240)}, {"b.jpg", Picture(240, 320)}},
                 {65535, false},
                 0,
                 {0, 1}},
        SortCase{"LookAlikesTogether",
                 {{"a.jpg", Picture(320, 240)},
                  {"b.jpg", Picture(320, 240, 2)},
                  {"c.jpg", Picture(320, 240, 1)},
                  {"d.jpg", Picture(320, 240)},
                  {"e.jpg", Picture(20, 20)}},
                 {5000, false},
                 2,
                 {0, 3, 1, 2, 4}},
        SortCase{"SameVideoExcluded",
                 {{"clip.avi.0000100.jpg", Picture(320, 240)},
                  {"clip.avi.0000200.jpg", Picture(320, 240)}},
                 {25000, true},
                 0,
                 {0, 1}},
        SortCase{"SameVideoAllowed",
                 {{"clip.avi.0000100.jpg", Picture(320, 240)},
                  {"clip.avi.0000200.jpg", Picture(320, 240)}},
                 {25000, false},
                 2,
                 {0, 1}}),
    [](const ::testing::TestParamInfo<SortCase>& row) { return std::string(row.param.name); });

TEST_F(SimilarityWorkerTest, StopInPhaseAThenStartAgain) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) Write(name, Picture(320, 240));
    const Report stopped = Sort({25000, false}, 2);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(m_list.similarityTables.signaturesValid);
    EXPECT_TRUE(m_list.similarityTables.sortKeys.empty());
    EXPECT_TRUE(m_list.similarityTables.signatureTable.empty());
    EXPECT_TRUE(m_list.orderTable.empty());
    EXPECT_EQ(m_list.matchCount, -1);

    // The next sort starts from scratch: both phases, over all pictures.
    const Report again = Sort({25000, false}, -1, false);
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(again.range, 2 * 4 + 2);
    EXPECT_EQ(again.steps, 2 * 4 + 1);
    EXPECT_EQ(m_list.matchCount, 4);
}

TEST_F(SimilarityWorkerTest, ResortReusesTheSignatures) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Write(name, Picture(320, 240));
    Write("d.jpg", Picture(320, 240, 1));
    Sort({0, false});
    EXPECT_EQ(m_list.matchCount, 3);
    // Without the files the pictures could not be decoded again.
    std::filesystem::remove_all(m_folder.Path());
    const Report resort = Sort({0, false}, -1, false);
    EXPECT_EQ(resort.range, 4 + 1);
    EXPECT_EQ(resort.steps, 4);
    EXPECT_EQ(m_list.matchCount, 3);
    EXPECT_EQ(m_list.orderTable, (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST_F(SimilarityWorkerTest, StopDuringAResortReleasesTheSignatures) {
    for (const char* name : {"a.jpg", "b.jpg"}) Write(name, Picture(320, 240));
    Sort({0, false});
    ASSERT_TRUE(m_list.similarityTables.signaturesValid);
    const Report stopped = Sort({0, false}, 1, false);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(m_list.similarityTables.signaturesValid);
    EXPECT_TRUE(m_list.orderTable.empty());
}

}  // namespace
}  // namespace tofra
