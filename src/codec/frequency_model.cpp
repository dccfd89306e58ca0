// FrequencyModel: the adaptive halving search, the count update that keeps the list
// sorted, the halving of the counts, and the freeze into a coding tree.
#include "codec/frequency_model.h"

#include "codec/adaptive_search.h"

namespace vyn::codec {

// All counts start at 1, so total is 257, the list is already in order and each symbol can be
// coded from the start. root and left_child stay unset because only a frozen model reads them.
void InitModel(FrequencyModel& model, uint16_t freeze_after) {
  model.total = kSymbols;
  for (uint16_t i = 0; i < kSymbols; ++i) {
    model.freq[i] = 1;
    model.position_of[i] = i;
    model.symbol_at[i] = i;
  }
  model.freeze_after = freeze_after;
  model.decoded = 0;
  model.adaptive = 1;
}

namespace {

uint16_t DecodeAdaptive(FrequencyModel& model, BitReader& reader) {
  const uint16_t position = SearchPosition(model, [&reader] { return TakeBit(reader); });
  // Read before the use is counted, since counting can move another symbol to this position.
  const uint16_t symbol = model.symbol_at[position];
  CountOrFreeze(model, position);
  return symbol;
}

// Follows one bit per level until the node is 257 or more; node 322, for example, is the leaf of
// symbol 65.
uint16_t DecodeFrozen(const FrequencyModel& model, BitReader& reader) {
  uint16_t node = model.root;
  while (node < kLeafBase) {
    node = TakeBit(reader) ? model.position_of[node] : model.left_child[node];
  }
  return static_cast<uint16_t>(node - kLeafBase);
}

}  // namespace

uint16_t DecodeSymbol(FrequencyModel& model, BitReader& reader) {
  return model.adaptive ? DecodeAdaptive(model, reader) : DecodeFrozen(model, reader);
}

void UpdateModel(FrequencyModel& model, uint16_t position) {
  uint16_t p = position;
  const uint16_t symbol = model.symbol_at[p];
  model.total = static_cast<uint16_t>(model.total + kCountStep);
  // Halving comes before the count is read below, so the step is added to the halved count. A
  // total under 65502 plus 32 is at most 65533, which fits 16 bits.
  if (model.total >= kHalveAt) HalveCounts(model, kCountStep);
  const uint16_t count = static_cast<uint16_t>(model.freq[p] + kCountStep);
  // Only strictly smaller counts move back: in 50, 42, 20, 10, a use of the last gives 50, 42, 42,
  // 20.
  while (p > 0 && model.freq[p - 1] < count) {
    model.freq[p] = model.freq[p - 1];
    model.symbol_at[p] = model.symbol_at[p - 1];
    model.position_of[model.symbol_at[p]] = p;
    --p;
  }
  model.freq[p] = count;
  model.symbol_at[p] = symbol;
  model.position_of[symbol] = p;
}

// Rounds up, so 33 becomes 17 and 1 stays 1: no count reaches 0, and the order is kept. `amount`
// is a step the caller has yet to add to a count, included in the total in advance.
void HalveCounts(FrequencyModel& model, uint16_t amount) {
  unsigned total = amount;
  for (int i = 0; i < kSymbols; ++i) {
    model.freq[i] = static_cast<uint16_t>((model.freq[i] + 1u) >> 1);
    total += model.freq[i];
  }
  model.total = static_cast<uint16_t>(total);
}

void FreezeModel(FrequencyModel& model) {
  FreezeModelWithDepthLimit(model, kMaxTreeDepth);
}

void FreezeModelWithDepthLimit(FrequencyModel& model, uint16_t depth_limit) {
  for (;;) {
    model.root = BuildTreeWithDepthLimit(model, 0, kSymbols, model.total, 0, depth_limit);
    if (model.root != kBuildFailed) return;
    // Flatter counts need fewer levels. Trying again over a partly written tree works because
    // building reads only freq and symbol_at.
    HalveCounts(model, 0);
  }
}

uint16_t BuildTree(FrequencyModel& model, uint16_t first, uint16_t count, uint16_t sum,
                   uint16_t depth) {
  return BuildTreeWithDepthLimit(model, first, count, sum, depth, kMaxTreeDepth);
}

uint16_t BuildTreeWithDepthLimit(FrequencyModel& model, uint16_t first, uint16_t count,
                                 uint16_t sum, uint16_t depth, uint16_t depth_limit) {
  if (count == 1) return static_cast<uint16_t>(kLeafBase + model.symbol_at[first]);
  // Tested after the single-position case, so a leaf exactly at the limit is accepted.
  if (depth >= depth_limit) return kBuildFailed;
  unsigned left_sum;
  const auto m = static_cast<uint16_t>(SplitPosition(model.freq, first, sum, left_sum));
  const auto below = static_cast<uint16_t>(depth + 1);
  const uint16_t left =
      BuildTreeWithDepthLimit(model, first, static_cast<uint16_t>(m - first),
                              static_cast<uint16_t>(left_sum), below, depth_limit);
  if (left == kBuildFailed) return kBuildFailed;
  model.left_child[m] = left;
  const uint16_t right =
      BuildTreeWithDepthLimit(model, m, static_cast<uint16_t>(first + count - m),
                              static_cast<uint16_t>(sum - left_sum), below, depth_limit);
  if (right == kBuildFailed) return kBuildFailed;
  // Ends the lookup by symbol for good. Split positions differ between all inner nodes, so no
  // child entry is overwritten within one tree.
  model.position_of[m] = right;
  return m;
}

}  // namespace vyn::codec
