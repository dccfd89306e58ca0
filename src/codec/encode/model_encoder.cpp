// FrequencyModel encoding: the halving search towards a known position, the freeze that
// records every symbol's tree path, and the cost of every symbol in the current state.
#include "codec/encode/model_encoder.h"

#include <algorithm>

#include "codec/adaptive_search.h"

namespace vyn::codec {

namespace {

void RecordPaths(ModelEncoder& coder, uint16_t node, uint32_t path, uint8_t depth) {
  if (node >= kLeafBase) {
    coder.code[node - kLeafBase] = path;
    coder.code_length[node - kLeafBase] = depth;
    return;
  }
  const auto next = static_cast<uint8_t>(depth + 1);
  RecordPaths(coder, coder.model.left_child[node], path, next);
  RecordPaths(coder, RightChild(coder.model)[node], path | (1u << depth), next);
}

// The depths under a range of `count` positions whose counts are all equal: the split is
// the one RangeCosts finds, worked out from the count alone. A range of counts 1 has half
// its sum rounded down on the left, one of larger counts half rounded up.
void EqualRangeCosts(const FrequencyModel& model, unsigned first, unsigned count, bool ones,
                     uint8_t depth, uint8_t costs[kSymbols]) {
  if (count == 1) {
    costs[model.symbol_at[first]] = depth;
    return;
  }
  const unsigned left = ones ? count / 2 : (count + 1) / 2;
  const auto next = static_cast<uint8_t>(depth + 1);
  EqualRangeCosts(model, first, left, ones, next, costs);
  EqualRangeCosts(model, first + left, count - left, ones, next, costs);
}

// The depth of every leaf under the range of `count` positions from `first`, split as the
// decoder's halving search splits it; `prefix[i]` is the sum of the counts before position
// i. The split is the first position whose running sum from `first` reaches half the
// range's sum; the counts never increase, so it lies before the range's last position.
void RangeCosts(const FrequencyModel& model, const uint32_t* prefix, unsigned first, unsigned count,
                uint8_t depth, uint8_t costs[kSymbols]) {
  const uint16_t last_count = model.freq[first + count - 1];
  if (model.freq[first] == last_count) {
    EqualRangeCosts(model, first, count, last_count == 1, depth, costs);
    return;
  }
  const uint32_t half = (prefix[first + count] - prefix[first]) >> 1;
  const uint32_t* end = prefix + first + count;
  const auto m = static_cast<unsigned>(
      std::lower_bound(prefix + first + 1, end, prefix[first] + half) - prefix);
  const auto next = static_cast<uint8_t>(depth + 1);
  RangeCosts(model, prefix, first, m - first, next, costs);
  RangeCosts(model, prefix, m, first + count - m, next, costs);
}

// Writes the bits of the decoder's halving search (SplitPosition at every step) that
// ends at `position`; leaves the model unchanged.
void PutAdaptivePath(const FrequencyModel& model, unsigned position, BitWriter& writer) {
  unsigned lo = 0;
  unsigned t = model.total;
  uint64_t path = 0;  // a skewed model can take more than 32 steps
  unsigned bits = 0;
  do {
    unsigned left;
    const unsigned m = SplitPosition(model.freq, lo, t, left);
    if (position >= m) {
      path |= uint64_t{1} << bits;
      lo = m;
      t -= left;
    } else {
      t = left;
    }
    ++bits;
  } while (model.freq[lo] < t);
  constexpr unsigned kField = 32;
  if (bits > kField) {
    PutBits(writer, static_cast<uint32_t>(path), kField);
    PutBits(writer, static_cast<uint32_t>(path >> kField), bits - kField);
  } else {
    PutBits(writer, static_cast<uint32_t>(path), bits);
  }
}

}  // namespace

void InitModelEncoder(ModelEncoder& coder, uint16_t freeze_after) {
  InitModel(coder.model, freeze_after);
}

void EncodeSymbol(ModelEncoder& coder, unsigned symbol, BitWriter& writer) {
  FrequencyModel& model = coder.model;
  if (!model.adaptive) {
    PutBits(writer, coder.code[symbol], coder.code_length[symbol]);
    return;
  }
  const uint16_t position = model.position_of[symbol];
  PutAdaptivePath(model, position, writer);
  if (CountOrFreeze(model, position)) RecordPaths(coder, model.root, 0, 0);
}

void SymbolCosts(const ModelEncoder& coder, uint8_t costs[kSymbols]) {
  if (!coder.model.adaptive) {
    for (int i = 0; i < kSymbols; ++i) costs[i] = coder.code_length[i];
    return;
  }
  uint32_t prefix[kSymbols + 1];
  prefix[0] = 0;
  for (int i = 0; i < kSymbols; ++i) prefix[i + 1] = prefix[i] + coder.model.freq[i];
  RangeCosts(coder.model, prefix, 0, kSymbols, 0, costs);
}

}  // namespace vyn::codec
