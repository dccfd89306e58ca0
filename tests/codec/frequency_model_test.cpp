// The adaptive frequency model: the codes of a fresh model, the order after updates,
// halving, the freeze after freeze_after symbols, and the tree's depth limit.
#include "codec/frequency_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "stream_builder.h"

namespace vyn::codec {
namespace {

// A model and a reader over the given bits (stream order), from bit 3 of byte 0.
struct ModelOverBits {
  explicit ModelOverBits(const std::vector<int>& bits, uint16_t freeze_after = 3000) {
    testing::StreamBuilder b(0);
    for (int bit : bits) b.Bit(static_cast<unsigned>(bit));
    bytes = b.Bytes();
    reader = MakeBitReader(bytes.data(), static_cast<uint16_t>(bytes.size()));
    InitModel(model, freeze_after);
  }
  unsigned BitsTaken() const { return reader.byte_position * 8u + reader.bit_position - 3u; }
  std::vector<uint8_t> bytes;
  BitReader reader;
  FrequencyModel model;
};

TEST(FrequencyModel, FreshModelCodesSymbolsWithEightOrNineBits) {
  const struct {
    std::vector<int> bits;
    unsigned symbol;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},      {{0, 0, 0, 0, 0, 0, 0, 1}, 1},
      {{0, 1, 1, 1, 1, 1, 1, 1}, 127},    {{1, 0, 0, 0, 0, 0, 0, 0}, 128},
      {{1, 1, 1, 1, 1, 1, 1, 1, 0}, 255}, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 256},
  };
  for (const auto& c : cases) {
    ModelOverBits m(c.bits);
    EXPECT_EQ(DecodeSymbol(m.model, m.reader), c.symbol);
    EXPECT_EQ(m.BitsTaken(), c.bits.size()) << c.symbol;
  }
}

// Bits that a model in the encoding direction writes for `symbols`, and a fresh model
// to decode them with.
ModelOverBits CodedSymbols(const std::vector<unsigned>& symbols, uint16_t freeze_after = 3000) {
  testing::StreamBuilder b(0);
  InitModel(b.length_model(), freeze_after);
  for (unsigned s : symbols) b.Symbol(b.length_model(), s);
  ModelOverBits m({}, freeze_after);
  m.bytes = b.Bytes();
  m.reader = MakeBitReader(m.bytes.data(), static_cast<uint16_t>(m.bytes.size()));
  return m;
}

TEST(FrequencyModel, UpdatesMoveEachSymbolBehindEqualCounts) {
  ModelOverBits m = CodedSymbols({5, 9});
  EXPECT_EQ(DecodeSymbol(m.model, m.reader), 5u);
  EXPECT_EQ(DecodeSymbol(m.model, m.reader), 9u);
  const uint16_t order[] = {5, 9, 0, 1, 2, 3, 4, 6, 7, 8, 10};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(m.model.symbol_at[i], order[i]) << i;
  EXPECT_EQ(m.model.freq[0], 33);
  EXPECT_EQ(m.model.freq[1], 33);
  EXPECT_EQ(m.model.freq[2], 1);
  EXPECT_EQ(m.model.total, 321);
  EXPECT_EQ(m.model.position_of[9], 1);
  EXPECT_EQ(m.model.position_of[4], 6);
}

TEST(FrequencyModel, SecondUseOfASymbolRaisesItsCountInPlace) {
  ModelOverBits m = CodedSymbols({5, 5});
  EXPECT_EQ(DecodeSymbol(m.model, m.reader), 5u);
  EXPECT_EQ(DecodeSymbol(m.model, m.reader), 5u);
  EXPECT_EQ(m.model.freq[0], 65);
  EXPECT_EQ(m.model.symbol_at[0], 5);
  EXPECT_EQ(m.model.total, 321);
}

TEST(FrequencyModel, HalvingRoundsUpAndAddsTheAmountToTheTotal) {
  FrequencyModel model;
  InitModel(model, 3000);
  const uint16_t before[] = {65, 33, 3, 2, 1};
  const uint16_t after[] = {33, 17, 2, 1, 1};
  for (int i = 0; i < 5; ++i) model.freq[i] = before[i];
  HalveCounts(model, 32);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(model.freq[i], after[i]) << i;
  EXPECT_EQ(model.total, 33 + 17 + 2 + 1 + 1 + 252 + 32);
}

// A model whose counts sum to `total`: the surplus on position 0.
FrequencyModel ModelWithTotal(uint16_t total) {
  FrequencyModel model;
  InitModel(model, 3000);
  model.freq[0] = static_cast<uint16_t>(total - 256);
  model.total = total;
  return model;
}

TEST(FrequencyModel, UpdateHalvesBeforeRaisingOnlyWhenTheTotalReaches65502) {
  FrequencyModel halved = ModelWithTotal(65470);
  UpdateModel(halved, 3);
  EXPECT_EQ(halved.freq[0], (65214 + 1) / 2);
  EXPECT_EQ(halved.freq[1], 33);  // symbol 3, raised after the halving
  EXPECT_EQ(halved.symbol_at[1], 3);
  EXPECT_EQ(halved.total, 32607 + 256 + 32);

  FrequencyModel kept = ModelWithTotal(65469);
  UpdateModel(kept, 3);
  EXPECT_EQ(kept.freq[0], 65213);
  EXPECT_EQ(kept.freq[1], 33);
  EXPECT_EQ(kept.total, 65501);
}

TEST(FrequencyModel, FreezesInsideTheCallOfSymbolFreezeAfterPlusOne) {
  for (uint16_t freeze_after : {uint16_t{3000}, uint16_t{5000}}) {
    std::vector<unsigned> symbols;
    for (unsigned i = 0; i <= freeze_after + 1u; ++i) symbols.push_back((i * 7) % 23);
    ModelOverBits m = CodedSymbols(symbols, freeze_after);
    for (unsigned i = 0; i < freeze_after; ++i)
      ASSERT_EQ(DecodeSymbol(m.model, m.reader), symbols[i]);
    EXPECT_EQ(m.model.adaptive, 1);
    const FrequencyModel counted = m.model;
    EXPECT_EQ(DecodeSymbol(m.model, m.reader), symbols[freeze_after]);
    EXPECT_EQ(m.model.adaptive, 0);
    EXPECT_EQ(m.model.decoded, freeze_after + 1);
    // Not counted: the counts are those after symbol freeze_after (no halving was needed).
    for (int i = 0; i < kSymbols; ++i) ASSERT_EQ(m.model.freq[i], counted.freq[i]) << i;
    EXPECT_EQ(DecodeSymbol(m.model, m.reader), symbols[freeze_after + 1u]);
  }
}

// Counts whose tree is a chain of 8 leaves above a balanced tree of 249 leaves of depth 8:
// the deepest leaves lie at depth 16. The sum is 63744.
void SetDepthSixteenCounts(FrequencyModel& model) {
  InitModel(model, 3000);
  unsigned total = 0;
  for (int i = 0; i < kSymbols; ++i) {
    model.freq[i] = static_cast<uint16_t>(i < 8 ? 249u << (7 - i) : 1u);
    total += model.freq[i];
  }
  model.total = static_cast<uint16_t>(total);
}

// The depth of the deepest leaf below `node`.
unsigned Depth(const FrequencyModel& model, unsigned node) {
  if (node >= kLeafBase) return 0;
  return 1 + std::max(Depth(model, model.left_child[node]), Depth(model, model.position_of[node]));
}

TEST(FrequencyModel, LeafAtDepthSixteenIsAcceptedWithoutHalving) {
  FrequencyModel model;
  SetDepthSixteenCounts(model);
  FreezeModel(model);
  EXPECT_EQ(Depth(model, model.root), 16u);
  EXPECT_EQ(model.total, 63744);
  EXPECT_EQ(model.freq[0], 31872);
}

TEST(FrequencyModel, RefusedTreeIsRebuiltAfterHalvingAsOftenAsNeeded) {
  const struct {
    uint16_t limit;
    int halvings;
  } cases[] = {{16, 0}, {15, 1}, {12, 1}, {10, 6}, {9, 8}};
  for (const auto& c : cases) {
    FrequencyModel model;
    SetDepthSixteenCounts(model);
    FrequencyModel expected = model;
    for (int h = 0; h < c.halvings; ++h) HalveCounts(expected, 0);
    FreezeModelWithDepthLimit(model, c.limit);
    EXPECT_LE(Depth(model, model.root), c.limit);
    EXPECT_EQ(model.total, expected.total) << "limit " << c.limit;
    for (int i = 0; i < kSymbols; ++i) ASSERT_EQ(model.freq[i], expected.freq[i]) << i;
  }
}

TEST(FrequencyModel, BuildTreeRefusesBelowTheDepthLimit) {
  FrequencyModel model;
  InitModel(model, 3000);
  EXPECT_NE(BuildTree(model, 0, kSymbols, model.total, 7), kBuildFailed);
  EXPECT_EQ(BuildTree(model, 0, kSymbols, model.total, 8), kBuildFailed);
}

TEST(FrequencyModel, FrozenTreeDecodesWhatTheCountsCode) {
  FrequencyModel model;
  SetDepthSixteenCounts(model);
  model.adaptive = 0;
  FreezeModel(model);
  for (unsigned symbol = 0; symbol < kSymbols; ++symbol) {
    testing::StreamBuilder b(0);
    b.Symbol(model, symbol);  // the halving search on the frozen counts
    const std::vector<uint8_t> bytes = b.Bytes();
    BitReader r = MakeBitReader(bytes.data(), static_cast<uint16_t>(bytes.size()));
    ASSERT_EQ(DecodeSymbol(model, r), symbol);
  }
}

}  // namespace
}  // namespace vyn::codec
