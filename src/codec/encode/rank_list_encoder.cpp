// Rank list encoding: position lookup, gamma code, and the bump after every length code.
#include "codec/encode/rank_list_encoder.h"

#include "codec/rank_list.h"

namespace vyn::codec {

void InitRankList(FrequencyModel& list) {
  InitModel(list, kRankListFreezeAfter);
}

void EncodeRank(FrequencyModel& list, unsigned symbol, BitWriter& writer) {
  const uint16_t position = list.position_of[symbol];
  PutGamma(writer, position);
  BumpRank(list, position);
}

void RankCosts(const FrequencyModel& list, uint8_t costs[kSymbols]) {
  for (int s = 0; s < kSymbols; ++s)
    costs[s] = static_cast<uint8_t>(GammaBits(list.position_of[s]));
}

}  // namespace vyn::codec
