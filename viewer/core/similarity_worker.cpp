// SPDX-License-Identifier: GPL-3.0-or-later
// The similarity worker: decoding choices, phase A and the grouping pass.
// It reads the options it was started with, never the settings, which the
// main thread may change meanwhile.
#include "viewer/core/similarity_worker.h"

#include "viewer/jpeg/jpeg_loader.h"

namespace tofra {

namespace {

class WorkerProgress : public SimilarityProgress {
  public:
    WorkerProgress(WorkerHost& host, AutoResetEvent& cancel) : m_host(host), m_cancel(cancel) {}
    void Step() override { m_host.StepProgress(); }
    bool StopRequested() override { return m_cancel.TestAndReset(); }

  private:
    WorkerHost& m_host;
    AutoResetEvent& m_cancel;
};

}  // namespace

int SignatureDenominator(int width8, int height8) {
    if (width8 >= 32 && height8 >= 32) return 8;
    if (width8 > 16 && height8 > 16) return 4;
    if (width8 > 8 && height8 > 8) return 2;
    if (width8 > 4 && height8 > 4) return 1;
    return 0;
}

std::optional<uint32_t> PictureSignature(const std::string& path, uint8_t* signature) {
    int width = 0;
    int height = 0;
    GreyPicture grey = LoadGreyPicture(path, width, height, 8);
    if (!grey) return std::nullopt;
    const int denominator = SignatureDenominator(width, height);
    if (denominator == 0) return std::nullopt;
    if (denominator != 8) {
        grey = LoadGreyPicture(path, width, height, denominator);
        // A decoder that disagrees with its own scaling must not walk off the picture.
        if (!grey || width < 32 || height < 32) return std::nullopt;
    }
    return ComputeSignature(grey.get(), signature, width, height);
}

void SimilarityWorker(ImageList list, GroupingOptions options, AutoResetEvent& cancel,
                      WorkerHost& host) {
    SimilarityTables& tables = list.similarityTables;
    const ImageTable& imageTable = list.imageTable;
    const auto n = static_cast<int32_t>(imageTable.Count());
    host.SetProgressRange(tables.signaturesValid ? n + 1 : 2 * n + 2);
    WorkerProgress progress(host, cancel);
    bool finished = true;
    if (!tables.signaturesValid) {
        list.orderTable = {};
        finished = ComputeSignatures(
            tables, static_cast<size_t>(n),
            [&imageTable](uint16_t i, uint8_t* signature) {
                return PictureSignature(std::string(imageTable.Entry(i).path), signature);
            },
            progress);
    }
    std::optional<Grouping> grouping;
    if (finished) grouping = GroupAll(tables, imageTable, options, progress);
    if (!grouping) {
        tables.Release();
        list.orderTable = {};
        // The display is back in natural order, which the count must say too.
        list.matchCount = -1;
        host.OnWorkerDone({true, WorkerKind::SIMILARITY_SORT, std::move(list)});
        return;
    }
    list.orderTable = std::move(grouping->order);
    list.matchCount = grouping->matchCount;
    tables.signaturesValid = true;
    host.OnWorkerDone({false, WorkerKind::SIMILARITY_SORT, std::move(list)});
}

}  // namespace tofra
