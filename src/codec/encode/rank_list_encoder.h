// The rank list of method 1 in the encoding direction: a length symbol is sent as the gamma
// code of its current position in the list, and the list is then bumped exactly as the
// decoder bumps it, with the decoder's own BumpRank. The list lives in a FrequencyModel
// record, made with InitModel.
#pragma once

#include "codec/encode/bit_writer.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

void InitRankList(FrequencyModel& list);
void EncodeRank(FrequencyModel& list, unsigned symbol, BitWriter& writer);
// The gamma bits of each symbol's current position, by symbol.
void RankCosts(const FrequencyModel& list, uint8_t costs[kSymbols]);

}  // namespace vyn::codec
