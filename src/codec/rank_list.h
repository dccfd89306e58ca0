// RankList: the 257 length symbols of method 1 ordered by how often each has been used
// in the block, kept in a FrequencyModel record (freq, symbol_at, position_of, total).
// Counts never increase with the position; a bump raises one count by 1 and swaps the
// symbol with the first entry of its old group.
#pragma once

#include <cstdint>

#include "codec/frequency_model.h"

namespace vyn::codec {

inline constexpr uint16_t kRankListFreezeAfter = 3000;  // set, never used: the list never freezes

// Counts one more use of the symbol at `position` (0 to 256) and restores the order.
void BumpRank(FrequencyModel& list, uint16_t position);

}  // namespace vyn::codec
