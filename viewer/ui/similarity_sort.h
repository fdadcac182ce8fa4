// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"

class QWidget;

namespace tofra {

// Command "類" while no helper video is shown: stops a running worker
// (workerState not 0); otherwise, with pictures listed, refuses 65534
// pictures or more with "類似並替え最大個数は65534個です!", asks the re-sort
// dialog (starting at context.resortMode) when signatures are valid (its
// parameter becomes viewerSettings.similarityThreshold; the grouping around
// the shown picture runs at once when chosen and then calls showCurrent), and
// otherwise lends the list of `lists` to SimilarityWorker, reporting to
// `worker`, after host.PrepareForWorker(), with the parameter and
// FLAG_NO_SAME_VIDEO_SIMILARITY as they are now.
void OnSimilaritySort(QWidget* window, ImageListHost& host, WorkerHost& worker,
                      WorkerHandOver& lists, ViewerContext& context, int workerState,
                      const std::function<void()>& showCurrent);

// The grouping options from viewerSettings and viewerFlags.
GroupingOptions CurrentGroupingOptions(const ViewerContext& context);

// Groups the pictures similar to the one at currentIndex into orderTable and
// matchCount. Returns the number placed; 0 when the shown picture is
// unusable (silently) or nothing is similar ("類似するファイルがありません!",
// order unchanged).
int GroupAroundCurrentPicture(QWidget* window, ImageList& list, GroupingOptions options);

}  // namespace tofra
