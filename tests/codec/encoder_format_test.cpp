// The encoder's bit-level output: gamma codes, the example blocks of every method written
// from their items, and the models in the encoding direction checked against the decoder's
// own DecodeSymbol and rank list.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/bit_reader.h"
#include "codec/block_format.h"
#include "codec/encode/bit_writer.h"
#include "codec/encode/item_writer.h"
#include "codec/encode/model_encoder.h"
#include "codec/encode/rank_list_encoder.h"
#include "codec/rank_list.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(GammaWriter, EveryValueReadsBackWithItsWidth) {
  for (unsigned v = 0; v <= kGammaMax; ++v) {
    Bytes out;
    BitWriter w = StartBlock(out, 0);
    PutGamma(w, v);
    PutBits(w, 1, 1);  // a marker that must follow the code directly
    FinishBlock(w);
    BitReader r = MakeBitReader(out.data(), static_cast<uint16_t>(out.size()));
    EXPECT_EQ(TakeGamma(r), v);
    EXPECT_EQ(r.byte_position * 8u + r.bit_position - 3u, GammaBits(v)) << v;
    EXPECT_EQ(TakeBit(r), 1u) << v;
  }
}

TEST(GammaWriter, FreeBitAfterEightZerosIsWrittenAsOne) {
  Bytes out;
  BitWriter w = StartBlock(out, 0);
  PutGamma(w, 255);  // eight zeros, the free bit, eight zero suffix bits
  FinishBlock(w);
  EXPECT_EQ(out, (Bytes{0x04, 0x08, 0x00}));
}

struct ExampleBlock {
  int method;
  std::vector<LzItem> items;
  Bytes expected;
};

const std::vector<LzItem> kAbcAbcAbc = {{0, 'a'}, {0, 'b'}, {0, 'c'}, {6, 3}};
const std::vector<LzItem> kSingleA = {{0, 0x41}};

std::string ExampleName(const ExampleBlock& b) {
  const char* items = b.items.empty()                     ? "empty"
                      : b.items.size() == kSingleA.size() ? "single_A"
                                                          : "abcabcabc";
  return "method" + std::to_string(b.method) + "_" + items;
}

void PrintTo(const ExampleBlock& b, std::ostream* os) {
  *os << ExampleName(b) << " as" << std::hex;
  for (const uint8_t byte : b.expected) *os << ' ' << static_cast<unsigned>(byte);
  *os << std::dec;
}

class ExampleBlocks : public ::testing::TestWithParam<ExampleBlock> {};

TEST_P(ExampleBlocks, ItemsGiveExactlyTheseBytes) {
  Bytes out;
  EncodeItems(GetParam().items, GetParam().method, out);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllMethods, ExampleBlocks,
    ::testing::Values(
        ExampleBlock{0, {}, {0x0C, 0x30, 0x00}},
        ExampleBlock{0, kSingleA, {0x14, 0x14, 0x60, 0x00}},
        ExampleBlock{0, kAbcAbcAbc, {0x14, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00}},
        ExampleBlock{1, {}, {0x0D, 0x30, 0x00}},
        ExampleBlock{1, kSingleA, {0x15, 0x14, 0x60, 0x00}},
        ExampleBlock{1, kAbcAbcAbc, {0x15, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00}},
        ExampleBlock{2, {}, {0xFE, 0x0F}}, ExampleBlock{2, kSingleA, {0xFE, 0x17, 0xF4, 0x1F}},
        ExampleBlock{2, kAbcAbcAbc, {0xFE, 0x17, 0x06, 0x62, 0x18, 0x13, 0x01, 0x18, 0xF8, 0x0F}},
        ExampleBlock{3, {}, {0xFF, 0x0F}}, ExampleBlock{3, kSingleA, {0xFF, 0x27, 0xF8, 0x1F}},
        ExampleBlock{3, kAbcAbcAbc, {0xFF, 0x67, 0x08, 0x2E, 0x08, 0x26, 0x02, 0x30, 0xF0, 0x1F}}),
    [](const auto& param_info) { return ExampleName(param_info.param); });

// Symbols drawn so that a few dominate: counts grow fast, halve, and the model freezes.
std::vector<unsigned> SkewedSymbols(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::geometric_distribution<unsigned> pick(0.08);
  std::vector<unsigned> out(count);
  for (auto& s : out) s = std::min(pick(rng), 256u);
  return out;
}

struct ModelCase {
  uint16_t freeze_after;
  size_t symbols;
  bool halves;  // the counts reach the halving total while adaptive
};

std::string ModelCaseName(const ModelCase& c) {
  return std::to_string(c.symbols) + "_symbols_freezing_after_" + std::to_string(c.freeze_after) +
         (c.halves ? "_halving" : "");
}

void PrintTo(const ModelCase& c, std::ostream* os) {
  *os << ModelCaseName(c);
}

class ModelEncoding : public ::testing::TestWithParam<ModelCase> {};

// Every symbol is written with the cost SymbolCosts gave for it just before, and the
// decoder's DecodeSymbol reads the same sequence back, adaptive, halved and frozen.
TEST_P(ModelEncoding, DecoderReadsBackWhatCostsPredicted) {
  const auto symbols = SkewedSymbols(GetParam().symbols, GetParam().freeze_after);
  ModelEncoder coder;
  InitModelEncoder(coder, GetParam().freeze_after);
  Bytes out;
  BitWriter w = StartBlock(out, 3);
  size_t written = kMethodCodeBits;
  bool halved = false;
  for (const unsigned s : symbols) {
    uint8_t costs[kSymbols];
    SymbolCosts(coder, costs);
    const uint16_t total_before = coder.model.total;
    EncodeSymbol(coder, s, w);
    halved = halved || (coder.model.adaptive && coder.model.total < total_before);
    written += costs[s];
    ASSERT_EQ(out.size() * 8 + w.count, written);
  }
  FinishBlock(w);
  EXPECT_EQ(halved, GetParam().halves);
  EXPECT_EQ(coder.model.adaptive, GetParam().symbols > GetParam().freeze_after ? 0 : 1);

  FrequencyModel model;
  InitModel(model, GetParam().freeze_after);
  BitReader r = MakeBitReader(out.data(), static_cast<uint16_t>(out.size()));
  for (size_t i = 0; i < symbols.size(); ++i) ASSERT_EQ(DecodeSymbol(model, r), symbols[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(FreezePoints, ModelEncoding,
                         ::testing::Values(ModelCase{3000, 3000, true}, ModelCase{3000, 3001, true},
                                           ModelCase{3000, 6000, true}, ModelCase{5000, 9000, true},
                                           ModelCase{40, 500, false}),
                         [](const auto& param_info) { return ModelCaseName(param_info.param); });

// The rank list read back as the decoder reads it: gamma positions looked up in a list
// bumped after every code must give the symbols in order, at the predicted costs.
TEST(RankListEncoding, PositionsFollowTheBumpedList) {
  const auto symbols = SkewedSymbols(5000, 9);
  FrequencyModel list;
  InitRankList(list);
  Bytes out;
  BitWriter w = StartBlock(out, 1);
  size_t written = kMethodCodeBits;
  for (const unsigned s : symbols) {
    uint8_t costs[kSymbols];
    RankCosts(list, costs);
    EncodeRank(list, s, w);
    written += costs[s];
    ASSERT_EQ(out.size() * 8 + w.count, written);
  }
  FinishBlock(w);
  FrequencyModel reader_list;
  InitRankList(reader_list);
  BitReader r = MakeBitReader(out.data(), static_cast<uint16_t>(out.size()));
  for (size_t i = 0; i < symbols.size(); ++i) {
    const unsigned position = TakeGamma(r);
    const unsigned symbol = reader_list.symbol_at[position];
    ASSERT_EQ(symbol, symbols[i]) << i;
    BumpRank(reader_list, static_cast<uint16_t>(position));
  }
}

}  // namespace
}  // namespace vyn::codec
