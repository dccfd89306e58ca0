// The gamma code: a number from 0 to 510 in 1 to 17 bits, its prefix cut at 8 zeros.
#include "codec/bit_reader.h"

namespace vyn::codec {

unsigned TakeGamma(BitReader& r) {
  if (TakeBit(r)) return 0;
  const unsigned window = Window(r);
  unsigned n = 1;
  while (n < 8 && !(window & (1u << (n - 1)))) ++n;
  Advance(r, n);
  const unsigned suffix = Window(r) & ((1u << n) - 1u);
  Advance(r, n);
  return (1u << n) - 1u + suffix;
}

}  // namespace vyn::codec
