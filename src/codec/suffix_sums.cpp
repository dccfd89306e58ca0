// SuffixSums: rebuilding the sums and the count update that keeps them in step with the
// record. Moving the entry at p to p' (the counts between move back one place, the
// entry's count rises from f to c = f + 32) changes the sums so:
//   k <= p'        after[k] + 32         the raised count lies behind k
//   p' < k <= p    old after[k - 1] - f  the same counts, one place on, without f
//   k > p          unchanged
#include "codec/suffix_sums.h"

namespace vyn::codec {

void RebuildSums(const FrequencyModel& model, SuffixSums& sums) {
  unsigned sum = 0;
  for (unsigned k = kSymbols + 1; k < kSumSlots; ++k) sums.after[k] = 0;
  sums.after[kSymbols] = 0;
  for (unsigned k = kSymbols; k-- > 0;) {
    sum += model.freq[k];
    sums.after[k] = static_cast<uint16_t>(sum);
  }
}

void UpdateWithSums(FrequencyModel& model, SuffixSums& sums, unsigned position) {
  unsigned p = position;
  const uint16_t symbol = model.symbol_at[p];
  model.total = static_cast<uint16_t>(model.total + kCountStep);
  const bool halved = model.total >= kHalveAt;
  if (halved) HalveCounts(model, kCountStep);
  const uint16_t old_count = model.freq[p];
  const auto count = static_cast<uint16_t>(old_count + kCountStep);
  while (p > 0 && model.freq[p - 1] < count) {
    model.freq[p] = model.freq[p - 1];
    model.symbol_at[p] = model.symbol_at[p - 1];
    sums.after[p] = static_cast<uint16_t>(sums.after[p - 1] - old_count);
    --p;
  }
  model.freq[p] = count;
  model.symbol_at[p] = symbol;
  if (halved) {
    RebuildSums(model, sums);
    return;
  }
  for (unsigned k = 0; k <= p; ++k)
    sums.after[k] = static_cast<uint16_t>(sums.after[k] + kCountStep);
}

}  // namespace vyn::codec
