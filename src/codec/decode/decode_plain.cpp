// DecodePlain, method 0: the length code after a match flag is a gamma code whose
// value is the length symbol itself (0-255 a length of 2-257, 256 the end code,
// 257-510 corrupt).
#include "codec/decode/lz_cycles.h"
#include "codec/decode/method_decoders.h"

namespace vyn::codec {

int DecodePlain(uint8_t* output, uint16_t capacity, BitReader& reader) {
  WindowReader r = ToWindowReader(reader);
  const int result =
      DecodeCycles(output, capacity, r, [](WindowReader& w) { return TakeGamma(w); });
  StoreBack(r, reader);
  return result;
}

}  // namespace vyn::codec
