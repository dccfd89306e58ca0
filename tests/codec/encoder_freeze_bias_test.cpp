// The freeze bias: which items count as coded after the length model freezes, and which
// way the bias on each symbol's price points, against a model whose counts are known.
#include <gtest/gtest.h>

#include <vector>

#include "codec/encode/freeze_bias.h"
#include "codec/encode/item_writer.h"

namespace vyn::codec {
namespace {

// The decoder counts 3000 symbols, codes the 3001st adaptively and freezes: only the
// items after those 3001 are coded by the frozen tree.
TEST(FrozenUse, CountsOnlyTheItemsCodedByTheFrozenTree) {
  std::vector<LzItem> items(kLengthFreezeAfter + 1, LzItem{5, 300});  // never counted
  items.push_back(LzItem{0, 'a'});
  items.push_back(LzItem{0, 'b'});
  items.push_back(LzItem{7, 40});
  FrozenUse use;
  CountFrozenUse(items, use);
  EXPECT_EQ(use.total, 3u);
  EXPECT_EQ(use.count[kLiteralSymbol], 2u);
  EXPECT_EQ(use.count[7 - kMinMatch], 1u);
  EXPECT_EQ(use.count[5 - kMinMatch], 0u);

  items.resize(kLengthFreezeAfter + 1);
  CountFrozenUse(items, use);
  EXPECT_EQ(use.total, 0u);
}

// Counts after 1000 symbols: the literal marker holds most of them, length symbol 3 a few;
// the frozen part uses symbol 3 far more often than its share and the marker less.
FrequencyModel CountedModel() {
  FrequencyModel model;
  InitModel(model, kLengthFreezeAfter);
  for (int i = 0; i < 1000; ++i) {
    const uint16_t symbol = i % 10 == 0 ? 3 : kLiteralSymbol;
    UpdateModel(model, model.position_of[symbol]);
    ++model.decoded;
  }
  return model;
}

TEST(FreezeBias, CheapensWhatTheFrozenPartUsesMoreThanTheCountsSay) {
  const FrequencyModel model = CountedModel();
  FrozenUse use{};
  use.count[3] = 600;
  use.count[kLiteralSymbol] = 400;
  use.total = 1000;
  int bias[kSymbols];
  FreezeBias(model, use, 4, bias);
  EXPECT_LT(bias[3], 0);
  EXPECT_GT(bias[kLiteralSymbol], 0);
  EXPECT_GT(bias[20], 0);  // never used after the freeze: its uses now waste code space
  for (const int b : bias) {
    EXPECT_GE(b, -64);
    EXPECT_LE(b, 64);
  }
  // A larger scale leans further, within the same bounds.
  int stronger[kSymbols];
  FreezeBias(model, use, 8, stronger);
  EXPECT_LE(stronger[3], bias[3]);
  EXPECT_GE(stronger[kLiteralSymbol], bias[kLiteralSymbol]);
}

TEST(FreezeBias, NoUseAfterTheFreezeNoBias) {
  const FrequencyModel model = CountedModel();
  const FrozenUse use{};
  int bias[kSymbols];
  FreezeBias(model, use, 8, bias);
  for (const int b : bias) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace vyn::codec
