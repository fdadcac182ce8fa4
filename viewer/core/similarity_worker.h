// The similarity sort's worker thread: the signatures of the image list's
// pictures and the grouping of them all, over the process-wide tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/core/similarity.h"
#include "viewer/core/worker_host.h"

namespace tofra {

// The similarity data of the current image list: released by every rebuild
// (Release()), owned by the similarity worker while it runs.
extern SimilarityTables similarityTables;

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

// The worker thread's body: computes the signatures when they are not
// valid, groups all pictures with `options`, and hands orderTable,
// matchCount and similarityTables back with host.WorkerDone(0 done / 1
// stopped, WORKER_SIMILARITY_SORT). The progress range is imageCount + 1
// steps with valid signatures, else 2 × imageCount + 2. A stop (cancelEvent)
// releases the similarity tables and the order: the display returns to
// natural order and matchCount to −1.
void SimilarityWorker(WorkerHost& host, GroupingOptions options);

}  // namespace tofra
