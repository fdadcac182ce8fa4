// SPDX-License-Identifier: GPL-3.0-or-later
// The similarity sort's command. The worker gets the options as they are at
// its start: the settings may change while it runs.
#include "viewer/ui/similarity_sort.h"

#include <QMessageBox>
#include <QWidget>

#include "common/command_line.h"
#include "viewer/ui/resort_dialog.h"
#include "viewer/ui/settings_dialog.h"

namespace tofra {

int GroupAroundCurrentPicture(QWidget* window, ImageList& list, GroupingOptions options) {
    const uint16_t shown = list.EntryIndexAt(list.currentIndex);
    AroundResult result =
        GroupAroundCurrent(list.similarityTables, list.imageTable, options, shown);
    if (result.outcome == AroundResult::UNUSABLE) return 0;
    if (result.outcome == AroundResult::NO_MATCH) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("類似するファイルがありません!"));
        return 0;
    }
    list.orderTable = std::move(result.grouping.order);
    list.matchCount = result.grouping.matchCount;
    return list.matchCount;
}

GroupingOptions CurrentGroupingOptions(const ViewerContext& context) {
    return {context.viewerSettings.similarityThreshold,
            (context.viewerFlags & FLAG_NO_SAME_VIDEO_SIMILARITY) != 0};
}

void OnSimilaritySort(QWidget* window, ImageListHost& host, WorkerHost& worker,
                      WorkerHandOver& lists, ViewerContext& context, int workerState,
                      const std::function<void()>& showCurrent) {
    if (workerState != 0) {
        lists.RequestStop();
        return;
    }
    ImageList& list = lists.List();
    if (list.Empty()) return;
    if (list.Count() >= MAX_ORDERED_PICTURES) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("類似並替え最大個数は65534個です!"));
        return;
    }
    ViewerSettings& settings = context.viewerSettings;
    if (list.similarityTables.signaturesValid) {
        ResortDialog dialog(context.resortMode, settings.similarityThreshold, window);
        const int result = dialog.exec();
        if (result != ResortDialog::RESULT_ALL && result != ResortDialog::RESULT_AROUND_CURRENT) {
            return;
        }
        const std::string text = dialog.ParameterText().toStdString();
        if (const std::optional<uint16_t> parameter = ParseUnsignedShort(text)) {
            settings.similarityThreshold = *parameter;
        }
        if (result == ResortDialog::RESULT_AROUND_CURRENT) {
            context.resortMode = 1;
            if (GroupAroundCurrentPicture(window, list, CurrentGroupingOptions(context)) > 0) {
                list.currentIndex = 0;
                showCurrent();
            }
            return;
        }
        context.resortMode = 0;
    }
    host.PrepareForWorker();
    lists.Start([&worker, options = CurrentGroupingOptions(context)](ImageList lent,
                                                                     AutoResetEvent& cancel) {
        SimilarityWorker(std::move(lent), options, cancel, worker);
    });
}

}  // namespace tofra
