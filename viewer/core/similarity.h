// SPDX-License-Identifier: GPL-3.0-or-later
// Similarity signatures and the grouping of look-alike pictures: the tables
// of one image list and the algorithms over them, free of any window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "viewer/core/image_table.h"

namespace tofra {

inline constexpr uint32_t SIGNATURE_SIZE = 1024;  // 32 × 32 grey cells
inline constexpr uint32_t KEY_TAKEN = 0x80000000u;
inline constexpr uint32_t KEY_LANDSCAPE = 0x40000000u;
inline constexpr uint32_t KEY_UNUSABLE = 0xFFFF0000u;  // plus the entry index
inline constexpr uint16_t NO_ENTRY = 0xFFFF;

// The similarity data of the current image list. Owned by the main window's
// thread except while a similarity worker runs, which then owns it.
struct SimilarityTables {
    std::vector<uint8_t> signatureTable;  // entry i at byte i × 1024
    std::vector<uint32_t> sortKeys;       // ascending; bits: taken, landscape, brightness, index
    std::vector<uint16_t> spreadTable;    // spread of the picture whose key is at position k
    // Sums of the signature at key position k over blocks of cells: 16 per
    // position (8 × 8 cells each) and 64 per position (4 × 4 cells each).
    // They bound the cell distance of two pictures from below, so that most
    // dissimilar pairs are told apart without comparing 1024 cells.
    std::vector<uint16_t> coarseSums;
    std::vector<uint16_t> blockSums;
    bool signaturesValid = false;

    // Drops signatures, keys and spreads (a rebuilt list, a stopped worker).
    void Release();
};

// Reduces a grey picture (rows top-down, no padding) to its signature: a 32 × 32
// grid of mean values over the centred square. Needs min(width, height) ≥ 32
// and, for a portrait picture, the rows down to the bottom of that square.
// Returns KEY_LANDSCAPE when width > height, else 0.
uint32_t ComputeSignature(const uint8_t* grey, uint8_t* signature, int width, int height);

// Sum of the 1024 signature bytes, 0–261120.
uint32_t SignatureSum(const uint8_t* signature);

// Contrast measure: half the summed distance of the cells from their mean.
uint16_t SignatureSpread(const uint8_t* signature);

// The key of a usable picture: orientation, brightness and entry index.
uint32_t SortKeyOf(uint32_t orientation, uint32_t signatureSum, uint16_t index);

// Whether the pictures at key positions `seed` and `other` are within
// `budget` of each other: the sum over the 1024 cells of
// |seed cell − (other cell − offset)| is at most `budget`.
bool WithinBudgetAt(const SimilarityTables& tables, size_t seed, size_t other, int offset,
                    uint32_t budget);

// Sorts ascending: pairs first, then neighbouring runs of width 2, 4, 8, …
// merged in place.
void SortKeysInPlace(std::vector<uint32_t>& keys);

// The difference budgets: the parameter reduced for flat (small spread) and
// for very dark or bright (brightness far from the middle) pictures. The
// whole sort tapers from spread 28672, the grouping around one picture from
// spread 16384.
uint32_t SortBudget(uint32_t parameter, uint32_t spread, uint32_t brightness);
uint32_t AroundBudget(uint32_t parameter, uint32_t spread, uint32_t brightness);

// The grouping reads the entries' paths and video prefix lengths from the
// image table, by the entry index in each key.

// The worker's view of its progress bar and of the stop request: Step()
// advances the bar by one; StopRequested() consumes a pending stop request.
class SimilarityProgress {
  public:
    virtual ~SimilarityProgress() = default;
    virtual void Step() = 0;
    virtual bool StopRequested() = 0;
};

// Reduces entry `index` to its signature (1024 bytes at `signature`);
// returns its orientation (KEY_LANDSCAPE or 0), or nullopt when the picture
// cannot be used.
using SignatureSource = std::function<std::optional<uint32_t>(uint16_t index, uint8_t* signature)>;

// Computes signatures, keys and spreads of entries 0..count−1 into `tables`
// (previous content dropped): the picture's key is its orientation,
// brightness and index, or KEY_UNUSABLE + index; the keys end sorted and
// spreadTable follows their order. One Step() and stop test per entry before
// it is computed, one Step() after the sort. Returns false when stopped; the
// tables are then incomplete and the caller releases them. signaturesValid is
// left to the caller.
bool ComputeSignatures(SimilarityTables& tables, size_t count, const SignatureSource& signatureOf,
                       SimilarityProgress& progress);

struct GroupingOptions {
    uint16_t parameter = 25000;  // similarityThreshold
    bool noSameVideo = false;    // FLAG_NO_SAME_VIDEO_SIMILARITY
};

// A display order with its leading matches: every entry index exactly once.
struct Grouping {
    std::vector<uint16_t> order;
    int matchCount = 0;
};

// Groups all pictures: each seed in key order, followed by the pictures
// found similar to it, then every picture that joined no group in ascending
// index order. One Step() and stop test per key position before it is looked
// at; nullopt when stopped, with taken marks possibly left in the keys (the
// caller releases the tables). A finished pass leaves the keys as they were.
// Lists of 1024 pictures or more are compared on helper threads as well,
// which GroupAll starts and ends itself: they read `tables` and `entries`
// only while it runs, and `progress` is used on the calling thread alone.
std::optional<Grouping> GroupAll(SimilarityTables& tables, const ImageTable& entries,
                                 const GroupingOptions& options, SimilarityProgress& progress);

// Groups the pictures similar to entry `shown`, looking both ways in key order.
struct AroundResult {
    enum Outcome { UNUSABLE, NO_MATCH, GROUPED } outcome = UNUSABLE;
    Grouping grouping;  // only with GROUPED
};
AroundResult GroupAroundCurrent(const SimilarityTables& tables, const ImageTable& entries,
                                const GroupingOptions& options, uint16_t shown);

// Marks the key of entry `index` unusable, so that the picture never joins a
// later grouping. Nothing happens when no key has that index.
void MarkUnusable(SimilarityTables& tables, uint16_t index);

}  // namespace tofra
