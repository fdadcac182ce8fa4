// SPDX-License-Identifier: GPL-3.0-or-later
// The similarity sort's worker thread: the signatures of the image list's
// pictures and the grouping of them all, over the tables of the list it is
// lent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/core/auto_reset_event.h"
#include "viewer/core/image_list.h"
#include "viewer/core/similarity.h"
#include "viewer/core/worker_host.h"

namespace tofra {

// Lists of this many pictures or more cannot be ordered: the display order
// holds 16-bit entry indexes.
inline constexpr int32_t MAX_ORDERED_PICTURES = 65534;

// The denominator of the second decode for a 1/8 decode of width8 × height8:
// 8 when both sides reach 32 (no second decode), else 4, 2 or 1 when both
// sides exceed 16, 8 or 4, else 0: too small to use.
int SignatureDenominator(int width8, int height8);

// Phase A's decoding of one picture: grey at 1/8, again at the denominator
// SignatureDenominator chooses, then its signature. Returns the orientation,
// or nullopt when the file cannot be decoded or is too small. Any thread.
std::optional<uint32_t> PictureSignature(const std::string& path, uint8_t* signature);

// The worker thread's body over the list it is lent: computes the
// signatures when they are not valid, groups all pictures with `options`
// into orderTable and matchCount, and hands the list back with
// host.OnWorkerDone({stopped, WorkerKind::SIMILARITY_SORT, list}). The
// progress range is imageCount + 1 steps with valid signatures, else
// 2 × imageCount + 2. A stop (`cancel`) releases the similarity tables and
// the order: the display returns to natural order and matchCount to −1.
void SimilarityWorker(ImageList list, GroupingOptions options, AutoResetEvent& cancel,
                      WorkerHost& host);

}  // namespace tofra
