// The frozen part's use of the length symbols and the bias it puts on their prices.
#include "codec/encode/freeze_bias.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "codec/encode/item_writer.h"

namespace vyn::codec {

namespace {

constexpr double kSixteenths = 16;
constexpr double kMostBias = 4 * kSixteenths;

}  // namespace

void CountFrozenUse(std::span<const LzItem> items, FrozenUse& use) {
  std::fill(std::begin(use.count), std::end(use.count), 0u);
  use.total = 0;
  uint32_t coded = 0;
  for (const LzItem item : items) {
    // The symbol after the last one counted is still coded adaptively.
    if (coded++ <= kLengthFreezeAfter) continue;
    ++use.count[IsLiteral(item) ? kLiteralSymbol : item.length - kMinMatch];
    ++use.total;
  }
}

// The frozen part costs about the sum over symbols of use(s) * log2(T / c(s)) bits, with
// c(s) and T the counts and their total at the freeze. One more use of s now adds w to both
// c(s) and T (w is halved when a halving of the counts lies between now and the freeze), so
// it changes that sum by w * (use total / T - use(s) / c(s)) / ln 2. The share c(s) / T is
// taken as it stands now, T as it will be at the freeze.
void FreezeBias(const FrequencyModel& model, const FrozenUse& use, int scale, int bias[kSymbols]) {
  const unsigned left = model.freeze_after - model.decoded;
  const bool halves = model.total + kCountStep * left >= kHalveAt;
  const double weight = halves ? kCountStep / 2.0 : kCountStep;
  const double total = (halves ? model.total / 2.0 : model.total) + kCountStep * left;
  const double factor = weight * kSixteenths * scale / (total * std::log(2.0));
  for (int symbol = 0; symbol < kSymbols; ++symbol) {
    const double share = static_cast<double>(model.freq[model.position_of[symbol]]) / model.total;
    const double change = factor * (use.total - use.count[symbol] / share);
    bias[symbol] = static_cast<int>(std::clamp(change, -kMostBias, kMostBias));
  }
}

}  // namespace vyn::codec
