// The similarity sort's command. The worker gets the options as they are at
// its start: the settings may change while it runs.
#include "viewer/ui/similarity_sort.h"

#include <QMessageBox>
#include <QWidget>

#include "viewer/core/image_list.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/worker_thread.h"
#include "viewer/ui/resort_dialog.h"
#include "viewer/ui/settings_dialog.h"

namespace tofra {

int resortMode = 0;

int GroupAroundCurrentPicture(QWidget* window, GroupingOptions options) {
    const auto shown = static_cast<uint16_t>(
        orderTable.empty() ? currentIndex : orderTable[static_cast<size_t>(currentIndex)]);
    AroundResult result = GroupAroundCurrent(similarityTables, imageTable, options, shown);
    if (result.outcome == AroundResult::UNUSABLE) return 0;
    if (result.outcome == AroundResult::NO_MATCH) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("類似するファイルがありません!"));
        return 0;
    }
    orderTable = std::move(result.grouping.order);
    matchCount = result.grouping.matchCount;
    return matchCount;
}

GroupingOptions CurrentGroupingOptions() {
    return {viewerSettings.similarityThreshold, (viewerFlags & FLAG_NO_SAME_VIDEO_SIMILARITY) != 0};
}

void OnSimilaritySort(QWidget* window, ImageListHost& host, int workerState,
                      const std::function<void()>& showCurrent) {
    if (imageTable.Empty()) return;
    if (workerState != 0) {
        cancelEvent.Set();
        return;
    }
    if (imageTable.Count() >= MAX_ORDERED_PICTURES) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("類似並替え最大個数は65534個です!"));
        return;
    }
    if (similarityTables.signaturesValid) {
        ResortDialog dialog(resortMode, viewerSettings.similarityThreshold, window);
        const int result = dialog.exec();
        if (result != ResortDialog::RESULT_ALL && result != ResortDialog::RESULT_AROUND_CURRENT) {
            return;
        }
        const std::string text = dialog.ParameterText().toStdString();
        if (const std::optional<uint16_t> parameter = ParseUnsignedShort(text)) {
            viewerSettings.similarityThreshold = *parameter;
        }
        if (result == ResortDialog::RESULT_AROUND_CURRENT) {
            resortMode = 1;
            if (GroupAroundCurrentPicture(window, CurrentGroupingOptions()) > 0) {
                currentIndex = 0;
                showCurrent();
            }
            return;
        }
        resortMode = 0;
    }
    host.PrepareForWorker();
    workerThread.Start(
        [&host, options = CurrentGroupingOptions()] { SimilarityWorker(host, options); });
}

}  // namespace tofra
