// DecodeRankList, method 1: the cycles of method 0, but the gamma code after a match
// flag is a position in the rank list (a position above 256 is taken as 0). The symbol
// found there is the length symbol, and every length code, the end code included,
// bumps its position.
#include "codec/decode/lz_cycles.h"
#include "codec/decode/method_decoders.h"
#include "codec/rank_list.h"

namespace vyn::codec {
namespace {

inline constexpr unsigned kLastPosition = 256;

}  // namespace

int DecodeRankList(uint8_t* output, uint16_t capacity, BitReader& reader,
                   FrequencyModel* work_area) {
  FrequencyModel& list = work_area[0];
  InitModel(list, kRankListFreezeAfter);
  WindowReader r = ToWindowReader(reader);
  const int result = DecodeCycles(output, capacity, r, [&list](WindowReader& w) {
    unsigned position = TakeGamma(w);
    if (position > kLastPosition) position = 0;
    const unsigned symbol = list.symbol_at[position];
    BumpRank(list, static_cast<uint16_t>(position));
    return symbol;
  });
  StoreBack(r, reader);
  return result;
}

}  // namespace vyn::codec
