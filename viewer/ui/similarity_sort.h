// The similarity sort's command "類", with the re-sort dialog and the
// grouping around the shown picture.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "viewer/core/image_list_host.h"
#include "viewer/core/similarity.h"
#include "viewer/core/similarity_worker.h"

class QWidget;

namespace tofra {

// The re-sort dialog's last choice: 0 all pictures, 1 those similar to the
// one shown.
extern int resortMode;

// Command "類" while no helper video is shown: with pictures listed, stops a
// running worker (workerState not 0), refuses 65534 pictures or more with
// "類似並替え最大個数は65534個です!", asks the re-sort dialog when signatures
// are valid (its parameter becomes viewerSettings.similarityThreshold; the
// grouping around the shown picture runs at once when chosen and then calls
// showCurrent), and otherwise starts SimilarityWorker through
// host.PrepareForWorker() with the parameter and FLAG_NO_SAME_VIDEO_SIMILARITY
// as they are now.
void OnSimilaritySort(QWidget* window, ImageListHost& host, int workerState,
                      const std::function<void()>& showCurrent);

// The grouping options from viewerSettings and viewerFlags.
GroupingOptions CurrentGroupingOptions();

// Groups the pictures similar to the one at currentIndex into orderTable and
// matchCount. Returns the number placed; 0 when the shown picture is
// unusable (silently) or nothing is similar ("類似するファイルがありません!",
// order unchanged).
int GroupAroundCurrentPicture(QWidget* window, GroupingOptions options);

}  // namespace tofra
