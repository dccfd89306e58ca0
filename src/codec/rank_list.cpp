// BumpRank: one more use of the symbol at a position of the rank list. The symbol swaps
// with the first position of the group whose count equalled its old count, so only two
// entries change.
#include "codec/rank_list.h"

namespace vyn::codec {

void BumpRank(FrequencyModel& list, uint16_t position) {
  const uint16_t symbol = list.symbol_at[position];
  const uint16_t count = static_cast<uint16_t>(list.freq[position] + 1);
  list.freq[position] = count;
  list.total = static_cast<uint16_t>(list.total + 1);
  uint16_t p = position;
  while (p > 0 && list.freq[p - 1] < count) --p;
  if (p == position) return;
  const uint16_t other = list.symbol_at[p];
  list.freq[position] = list.freq[p];
  list.freq[p] = count;
  list.symbol_at[p] = symbol;
  list.symbol_at[position] = other;
  list.position_of[symbol] = p;
  list.position_of[other] = position;
}

}  // namespace vyn::codec
