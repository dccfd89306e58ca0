// The halving search of an adaptive FrequencyModel on its counts, shared by DecodeSymbol,
// BuildTree and the encoder's PutAdaptivePath. A range of positions with count sum t
// splits where the running sum from its start first reaches t / 2; one bit picks the
// half, and the search ends when the first count of the range is at least its sum. The
// modelled decoder's fast path searches the same splits on suffix sums instead
// (SearchWithSums in suffix_sums.h), held to SearchPosition by the tests.
#pragma once

#include <cstdint>

#include "codec/frequency_model.h"

namespace vyn::codec {

inline constexpr unsigned kSumChunk = 8;  // counts added per pass of the fast loop

// Adds counts from `first` until the running sum first reaches half of `sum` (at least
// one count is added); returns the position after the last count added and stores the
// left part's sum in `left`. Whole chunks of eight are added while the sum stays below
// half, which gives the same split as adding one count at a time.
inline unsigned SplitPosition(const uint16_t* freq, unsigned first, unsigned sum, unsigned& left) {
  const unsigned half = sum >> 1;
  unsigned s = 0;
  unsigned m = first;
  while (m + kSumChunk <= static_cast<unsigned>(kSymbols)) {
    unsigned chunk = 0;
    for (unsigned k = 0; k < kSumChunk; ++k) chunk += freq[m + k];
    if (s + chunk >= half) break;
    s += chunk;
    m += kSumChunk;
  }
  do {
    s += freq[m++];
  } while (s < half);
  left = s;
  return m;
}

// Runs the halving search, taking one bit per step from `take_bit()`; returns the
// position found.
template <typename TakeBitFn>
inline uint16_t SearchPosition(const FrequencyModel& model, TakeBitFn take_bit) {
  unsigned lo = 0;
  unsigned t = model.total;
  do {
    unsigned s;
    const unsigned m = SplitPosition(model.freq, lo, t, s);
    if (take_bit()) {
      lo = m;
      t -= s;
    } else {
      t = s;
    }
  } while (model.freq[lo] < t);
  return static_cast<uint16_t>(lo);
}

// After an adaptive decode at `position`: counts the symbol while fewer than
// `freeze_after` have been counted, otherwise freezes the model without counting it.
// Returns true when this call froze the model.
inline bool CountOrFreeze(FrequencyModel& model, uint16_t position) {
  if (model.decoded++ < model.freeze_after) {
    UpdateModel(model, position);
    return false;
  }
  FreezeModel(model);
  model.adaptive = 0;
  return true;
}

}  // namespace vyn::codec
