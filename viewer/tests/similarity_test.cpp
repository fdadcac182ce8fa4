// SPDX-License-Identifier: GPL-3.0-or-later
// The grouping over synthetic signatures: keys, spreads, budgets and both passes.
#include "viewer/core/similarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <string>

namespace tofra {
namespace {

// Counts the steps and asks to stop once `stopAt` steps have been made.
class CountingProgress : public SimilarityProgress {
  public:
    explicit CountingProgress(int stopAt = -1) : m_stopAt(stopAt) {}
    void Step() override { ++steps; }
    bool StopRequested() override { return steps == m_stopAt; }
    int steps = 0;

  private:
    int m_stopAt;
};

using Signature = std::vector<uint8_t>;

// A picture with contrast: a horizontal gradient 0..248 plus `shift`.
Signature Gradient(int shift = 0) {
    Signature s(SIGNATURE_SIZE);
    for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b)
        s[b] = static_cast<uint8_t>(std::clamp(int(b % 32) * 8 + shift, 0, 255));
    return s;
}

// Another picture with contrast, far from the gradient.
Signature Checker() {
    Signature s(SIGNATURE_SIZE);
    for (uint32_t b = 0; b < SIGNATURE_SIZE; ++b) s[b] = ((b / 32 + b) % 2) ? 230 : 20;
    return s;
}

Signature Flat(uint8_t value) { return Signature(SIGNATURE_SIZE, value); }

struct Picture {
    Picture(Signature s = {}, uint32_t o = KEY_LANDSCAPE, std::string n = {})
        : signature(std::move(s)), orientation(o), name(std::move(n)) {}
    Signature signature;  // empty: unusable
    uint32_t orientation;
    std::string name;  // in the folder /v/jpg
};

// An image list with its similarity tables, computed through the real phase.
struct Fixture {
    explicit Fixture(std::vector<Picture> pictures) : m_pictures(std::move(pictures)) {
        for (size_t i = 0; i < m_pictures.size(); ++i) {
            const std::string& name = m_pictures[i].name;
            entries.Append("/v/jpg", name.empty() ? "p" + std::to_string(i) + ".jpg" : name);
        }
        CountingProgress progress;
        const bool done = ComputeSignatures(
            tables, m_pictures.size(),
            [this](uint16_t i, uint8_t* out) -> std::optional<uint32_t> {
                if (m_pictures[i].signature.empty()) return std::nullopt;
                std::memcpy(out, m_pictures[i].signature.data(), SIGNATURE_SIZE);
                return m_pictures[i].orientation;
            },
            progress);
        EXPECT_TRUE(done);
        EXPECT_EQ(progress.steps, static_cast<int>(m_pictures.size()) + 1);
    }

    Grouping All(uint16_t parameter, bool noSameVideo = false) {
        CountingProgress progress;
        std::optional<Grouping> grouping =
            GroupAll(tables, entries, {parameter, noSameVideo}, progress);
        EXPECT_TRUE(grouping.has_value());
        EXPECT_EQ(progress.steps, static_cast<int>(m_pictures.size()));
        return grouping.value_or(Grouping{});
    }

    std::vector<Picture> m_pictures;
    SimilarityTables tables;
    ImageTable entries;
};

void ExpectEveryEntryOnce(const Grouping& grouping, size_t n) {
    std::vector<uint16_t> sorted = grouping.order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint16_t> all(n);
    std::iota(all.begin(), all.end(), uint16_t{0});
    EXPECT_EQ(sorted, all);
}

TEST(SignatureTest, RowExtentUsesTheColumnBandWidth) {
    // s = 40: bands 1 or 2 pixels wide; row 39 of column 0 lies in no cell
    // (cell (31, 0) is the single pixel at row 38), row 38 does.
    struct Row {
        const char* name;
        int y, x;
        int cell;
        int value;
    };
    for (const Row& row : {Row{"Row38Col0", 38, 0, 31 * 32, 255}, Row{"Row39Col0", 39, 0, -1, 0},
                           Row{"Row39Col39", 39, 39, 1023, 63}, Row{"Row0Col39", 0, 39, 31, 63}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> grey(40 * 40, 0);
        grey[static_cast<size_t>(row.y * 40 + row.x)] = 255;
        Signature signature(SIGNATURE_SIZE, 99);
        EXPECT_EQ(ComputeSignature(grey.data(), signature.data(), 40, 40), 0u);
        for (int b = 0; b < 1024; ++b) EXPECT_EQ(signature[b], b == row.cell ? row.value : 0) << b;
    }
}

TEST(SignatureTest, SamplesTheCentredSquare) {
    // Each 2 × 2 cell of the centred 64 × 64 square holds its own value; the
    // margins outside the square (and the rows below it) are bright noise.
    struct Shape {
        const char* name;
        int width, height;
        uint32_t orientation;
    };
    for (const Shape& shape : {Shape{"Landscape", 100, 64, KEY_LANDSCAPE},
                               Shape{"Portrait", 64, 101, 0}, Shape{"Square", 64, 64, 0}}) {
        SCOPED_TRACE(shape.name);
        const int left = shape.width > shape.height ? (shape.width - 64) / 2 : 0;
        const int top = shape.width > shape.height ? 0 : (shape.height - 64) / 2;
        std::vector<uint8_t> grey(static_cast<size_t>(shape.width * shape.height), 250);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                grey[static_cast<size_t>((top + y) * shape.width + left + x)] =
                    static_cast<uint8_t>((y / 2 * 32 + x / 2) % 200);
            }
        }
        Signature signature(SIGNATURE_SIZE);
        EXPECT_EQ(ComputeSignature(grey.data(), signature.data(), shape.width, shape.height),
                  shape.orientation);
        for (int b = 0; b < 1024; ++b) ASSERT_EQ(signature[b], b % 200) << b;
    }
}

TEST(SignatureTest, SumAndSpread) {
    EXPECT_EQ(SignatureSum(Flat(7).data()), 7u * 1024);
    EXPECT_EQ(SignatureSpread(Flat(200).data()), 0);
    Signature halves(SIGNATURE_SIZE, 0);
    std::fill(halves.begin() + 512, halves.end(), 255);
    // Mean 127: 512 × 127 + 512 × 128, halved.
    EXPECT_EQ(SignatureSpread(halves.data()), 65280);
    EXPECT_EQ(SortKeyOf(KEY_LANDSCAPE, 261120, 7), KEY_LANDSCAPE + 16320u * 65536 + 7);
}

TEST(WithinBudgetTest, AgreesWithTheFullSumOnEveryPair) {
    // Pictures near and far from each other, and budgets around their
    // distances: the block bounds must never change a decision.
    std::mt19937 random(10);
    std::vector<Picture> pictures;
    Signature base = Gradient();
    for (int i = 0; i < 24; ++i) {
        Signature s = i % 3 == 0 ? Checker() : base;
        const int noise = i % 4 == 0 ? 60 : 6;
        for (uint8_t& cell : s) {
            cell = static_cast<uint8_t>(
                std::clamp(int{cell} + int(random() % (2 * noise + 1)) - noise, 0, 255));
        }
        pictures.emplace_back(s);
    }
    Fixture f(pictures);
    const auto cells = [&](size_t position) {
        return f.tables.signatureTable.data() +
               (f.tables.sortKeys[position] & 0xFFFF) * SIGNATURE_SIZE;
    };
    int agreedWithin = 0;
    int agreedBeyond = 0;
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = 0; b < pictures.size(); ++b) {
            for (const int offset : {-7, -1, 0, 2, 9}) {
                uint32_t distance = 0;
                for (uint32_t k = 0; k < SIGNATURE_SIZE; ++k) {
                    distance += static_cast<uint32_t>(
                        std::abs(int{cells(a)[k]} - (int{cells(b)[k]} - offset)));
                }
                for (const uint32_t budget :
                     {distance - 1, distance, distance + 1, distance / 2, distance * 2, 25000u}) {
                    const bool within = distance <= budget;
                    ASSERT_EQ(WithinBudgetAt(f.tables, a, b, offset, budget), within)
                        << a << " " << b << " " << offset << " " << budget;
                    (within ? agreedWithin : agreedBeyond)++;
                }
            }
        }
    }
    EXPECT_GT(agreedWithin, 1000);
    EXPECT_GT(agreedBeyond, 1000);
}

TEST(SortKeysTest, AscendingForEveryLength) {
    std::mt19937 random(6);
    for (const size_t n : {0u, 1u, 2u, 3u, 5u, 8u, 9u, 1000u, 4097u}) {
        SCOPED_TRACE(n);
        std::vector<uint32_t> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = (random() & 0x7FFF0000u) | static_cast<uint32_t>(i);
        std::vector<uint32_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        SortKeysInPlace(keys);
        EXPECT_EQ(keys, expected);
    }
}

TEST(BudgetTest, TapersForFlatAndForDarkOrBright) {
    struct Row {
        const char* name;
        bool around;
        uint32_t parameter, spread, brightness, budget;
    };
    for (const Row& row : {
             Row{"SortFullContrastMiddle", false, 25000, 28672, 8192, 25000},
             Row{"SortHalfContrast", false, 25000, 14336, 8192, 18750},
             Row{"SortFlat", false, 25000, 0, 8192, 0},
             Row{"SortQuarterDark", false, 25000, 30000, 4096, 18750},
             Row{"SortBlack", false, 25000, 30000, 0, 0},
             Row{"SortZero", false, 0, 30000, 8192, 0},
             Row{"AroundFullContrast", true, 25000, 16384, 8192, 25000},
             Row{"AroundHalfContrast", true, 25000, 8192, 8192, 18750},
             Row{"AroundHalfContrastWhite", true, 25000, 8192, 16383, 6},
             Row{"SortLargestParameter", false, 65535, 0, 8192, 0},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.around ? AroundBudget(row.parameter, row.spread, row.brightness)
                             : SortBudget(row.parameter, row.spread, row.brightness),
                  row.budget);
    }
}

TEST(ComputeSignaturesTest, KeysSortedAndSpreadsInKeyOrder) {
    Fixture f({{Gradient(40)}, {}, {Gradient(), 0}, {Checker()}, {Gradient()}});
    const std::vector<uint32_t>& keys = f.tables.sortKeys;
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.back(), KEY_UNUSABLE + 1);
    EXPECT_EQ(keys[0] & 0xFFFF, 2u);  // the only portrait sorts first
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const uint16_t index = keys[k] & 0xFFFF;
        EXPECT_EQ(f.tables.spreadTable[k],
                  SignatureSpread(f.tables.signatureTable.data() + index * SIGNATURE_SIZE));
    }
}

TEST(ComputeSignaturesTest, StopsWhenAsked) {
    SimilarityTables tables;
    CountingProgress progress(3);
    int computed = 0;
    EXPECT_FALSE(ComputeSignatures(
        tables, 10,
        [&](uint16_t, uint8_t*) -> std::optional<uint32_t> {
            ++computed;
            return 0;
        },
        progress));
    EXPECT_EQ(computed, 2);
}

struct GroupCase {
    const char* name;
    std::vector<Picture> pictures;
    uint16_t parameter;
    bool noSameVideo;
    int matchCount;
    std::vector<uint16_t> order;
};

class GroupAllTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupAllTest, GroupsAsExpected) {
    const GroupCase& c = GetParam();
    Fixture f(c.pictures);
    const std::vector<uint32_t> keysBefore = f.tables.sortKeys;
    const Grouping grouping = f.All(c.parameter, c.noSameVideo);
    EXPECT_EQ(grouping.matchCount, c.matchCount);
    EXPECT_EQ(grouping.order, c.order);
    ExpectEveryEntryOnce(grouping, c.pictures.size());
    EXPECT_EQ(f.tables.sortKeys, keysBefore);
}

const std::string kClip = "clip.avi";
const std::string kOther = "other.avi";

INSTANTIATE_TEST_SUITE_P(
    Table, GroupAllTest,
    testing::Values(
        GroupCase{"SinglePicture", {{Gradient()}}, 25000, false, 0, {0}},
        GroupCase{"IdenticalPairAtZero", {{Gradient()}, {Gradient()}}, 0, false, 2, {0, 1}},
        GroupCase{"FlatPairNever", {{Flat(90)}, {Flat(90)}}, 50000, false, 0, {0, 1}},
        GroupCase{"LandscapeAndPortraitNever",
                  {{Gradient(), KEY_LANDSCAPE}, {Gradient(), 0}},
                  65535,
                  false,
                  0,
                  {0, 1}},
        GroupCase{
            "BrighterCopyOutOfReachAtZero", {{Gradient()}, {Gradient(5)}}, 0, false, 0, {0, 1}},
        GroupCase{
            "BrighterCopyWithinReach", {{Gradient(5)}, {Gradient()}}, 25000, false, 2, {1, 0}},
        GroupCase{"DifferentPicturesApart", {{Gradient()}, {Checker()}}, 50000, false, 0, {0, 1}},
        GroupCase{
            "LargestParameterDoesNotWrap", {{Checker()}, {Gradient(3)}}, 65535, false, 0, {0, 1}},
        GroupCase{
            "UnusableNeverJoins", {{Gradient()}, {}, {Gradient()}}, 25000, false, 2, {0, 2, 1}},
        GroupCase{"TwoGroupsThenTheRest",
                  {{Checker()}, {Flat(60)}, {Gradient(2)}, {Checker()}, {Gradient()}, {Flat(3)}},
                  20000,
                  false,
                  4,
                  {4, 2, 0, 3, 1, 5}},
        GroupCase{"SameVideoExcluded",
                  {{Gradient(), KEY_LANDSCAPE, kClip + ".0000100.jpg"},
                   {Gradient(), KEY_LANDSCAPE, kClip + ".0000200.jpg"}},
                  25000,
                  true,
                  0,
                  {0, 1}},
        GroupCase{"SameVideoAllowed",
                  {{Gradient(), KEY_LANDSCAPE, kClip + ".0000100.jpg"},
                   {Gradient(), KEY_LANDSCAPE, kClip + ".0000200.jpg"}},
                  25000,
                  false,
                  2,
                  {0, 1}},
        GroupCase{"OtherVideoStillGrouped",
                  {{Gradient(), KEY_LANDSCAPE, kClip + ".0000100.jpg"},
                   {Gradient(), KEY_LANDSCAPE, kClip + ".0000200.jpg"},
                   {Gradient(), KEY_LANDSCAPE, kOther + ".0000100.jpg"}},
                  25000,
                  true,
                  2,
                  {0, 2, 1}}),
    [](const testing::TestParamInfo<GroupCase>& row) { return std::string(row.param.name); });

TEST(GroupAllTest, TakenPicturesSeedNoGroupOfTheirOwn) {
    // 1 joins 0's group; 2 is similar to 1 but not to 0, and stays alone.
    // The changes keep the brightness, so the keys differ only by index.
    Signature one = Gradient();
    one[100] += 40;
    one[101] -= 40;
    Signature two = one;
    two[200] += 40;
    two[201] -= 40;
    Fixture f({{Gradient()}, {one}, {two}});
    const Grouping grouping = f.All(100);
    EXPECT_EQ(grouping.matchCount, 2);
    EXPECT_EQ(grouping.order, (std::vector<uint16_t>{0, 1, 2}));
}

TEST(GroupAllTest, StopLeavesNoResult) {
    Fixture f({{Gradient()}, {Gradient()}, {Gradient()}});
    CountingProgress progress(2);
    EXPECT_FALSE(GroupAll(f.tables, f.entries, {25000, false}, progress).has_value());
}

TEST(GroupAllTest, DeletedPictureLeftOut) {
    Fixture f({{Gradient()}, {Gradient()}, {Gradient()}});
    MarkUnusable(f.tables, 1);
    const Grouping grouping = f.All(25000);
    EXPECT_EQ(grouping.matchCount, 2);
    EXPECT_EQ(grouping.order, (std::vector<uint16_t>{0, 2, 1}));
}

TEST(GroupAroundCurrentTest, Outcomes) {
    struct Row {
        const char* name;
        std::vector<Picture> pictures;
        uint16_t shown;
        AroundResult::Outcome outcome;
        std::vector<uint16_t> order;
        int matchCount;
    };
    const std::vector<Picture> mixed = {{Checker()}, {Gradient(4)},  {Flat(9)},  {Gradient()},
                                        {},          {Gradient(-4)}, {Checker()}};
    for (const Row& row : {
             Row{"LooksBothWays", mixed, 1, AroundResult::GROUPED, {1, 5, 3, 0, 2, 4, 6}, 3},
             Row{"FromTheDarkest", mixed, 5, AroundResult::GROUPED, {5, 3, 1, 0, 2, 4, 6}, 3},
             Row{"OtherGroup", mixed, 6, AroundResult::GROUPED, {6, 0, 1, 2, 3, 4, 5}, 2},
             Row{"NoMatch", mixed, 2, AroundResult::NO_MATCH, {}, 0},
             Row{"UnusableShown", mixed, 4, AroundResult::UNUSABLE, {}, 0},
         }) {
        SCOPED_TRACE(row.name);
        Fixture f(row.pictures);
        const std::vector<uint32_t> keysBefore = f.tables.sortKeys;
        const AroundResult result =
            GroupAroundCurrent(f.tables, f.entries, {25000, false}, row.shown);
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(f.tables.sortKeys, keysBefore);
        if (row.outcome != AroundResult::GROUPED) continue;
        EXPECT_EQ(result.grouping.order, row.order);
        EXPECT_EQ(result.grouping.matchCount, row.matchCount);
        ExpectEveryEntryOnce(result.grouping, row.pictures.size());
    }
}

TEST(GroupAroundCurrentTest, SameVideoExclusion) {
    for (const bool noSameVideo : {false, true}) {
        SCOPED_TRACE(noSameVideo);
        Fixture f({{Gradient(), KEY_LANDSCAPE, kClip + ".0000100.jpg"},
                   {Gradient(), KEY_LANDSCAPE, kClip + ".0000200.jpg"}});
        const AroundResult result =
            GroupAroundCurrent(f.tables, f.entries, {25000, noSameVideo}, 1);
        EXPECT_EQ(result.outcome, noSameVideo ? AroundResult::NO_MATCH : AroundResult::GROUPED);
    }
}

}  // namespace
}  // namespace tofra
