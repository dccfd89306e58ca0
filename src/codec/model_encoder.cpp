// FrequencyModel encoding: the halving search towards a known position, the freeze that
// records every symbol's tree path, and the cost of every symbol in the current state.
#include "codec/model_encoder.h"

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

void RangeCosts(const FrequencyModel& model, unsigned first, unsigned count, unsigned sum,
                uint8_t depth, uint8_t costs[kSymbols]) {
  if (count == 1) {
    costs[model.symbol_at[first]] = depth;
    return;
  }
  unsigned left;
  const unsigned m = SplitPosition(model.freq, first, sum, left);
  const auto next = static_cast<uint8_t>(depth + 1);
  RangeCosts(model, first, m - first, left, next, costs);
  RangeCosts(model, m, first + count - m, sum - left, next, costs);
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
  RangeCosts(coder.model, 0, kSymbols, coder.model.total, 0, costs);
}

}  // namespace vyn::codec
