// SuffixSums: the sums rebuilt from the counts, after InitModel and after every halving.
#include "codec/decode/suffix_sums.h"

namespace vyn::codec {

void RebuildSums(const FrequencyModel& model, SuffixSums& sums) {
  for (unsigned k = kSymbols; k < kSumSlots; ++k) sums.after[k] = 0;
  unsigned sum = 0;
  for (unsigned k = kSymbols; k-- > 0;) {
    sum += model.freq[k];
    sums.after[k] = static_cast<uint16_t>(sum);
  }
}

void InitSums(const FrequencyModel& model, SuffixSums& sums) {
  RebuildSums(model, sums);
  for (uint16_t& split : sums.guess) split = 1;
}

}  // namespace vyn::codec
