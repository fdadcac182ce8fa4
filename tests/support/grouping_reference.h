// SPDX-License-Identifier: GPL-3.0-or-later
// The grouping of all pictures as it was before it was made fast: one seed
// after another on one thread, every candidate tested in turn. Kept outside
// the product as the oracle the fast grouping must agree with, result for
// result, and as the time it is measured against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "viewer/core/image_table.h"
#include "viewer/core/similarity.h"

namespace tofra::testing {

class ReferenceGrouping {
  public:
    // Takes the signatures, keys and spreads of `tables` (as the signature
    // phase leaves them) and prepares its own block sums.
    explicit ReferenceGrouping(const SimilarityTables& tables);

    // The grouping of all pictures; the keys end as they began.
    Grouping GroupAll(const ImageTable& entries, const GroupingOptions& options);

  private:
    std::vector<uint8_t> m_signatures;
    std::vector<uint32_t> m_keys;
    std::vector<uint16_t> m_spreads;
    std::vector<uint16_t> m_coarseSums;
    std::vector<uint16_t> m_blockSums;
};

// The frames of scripts/make-grouping-frames (one raw 160×90 grey file per
// video, *.gray) as the viewer's list of one frame folder would hold them:
// entries named as sampling names frames, one a second, in name order, and
// the similarity tables computed from them.
struct GroupingFrames {
    ImageTable entries;
    SimilarityTables tables;
    size_t videos = 0;
};
GroupingFrames LoadGroupingFrames(const std::filesystem::path& folder);

}  // namespace tofra::testing
