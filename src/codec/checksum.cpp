// Block checksum, one table step per byte: the new byte enters the low half of the
// register, the high half shifted out selects the table entry. Bytes are taken two per
// pass; an odd length takes its first byte alone before the first pass.
#include "codec/checksum.h"

namespace vyn::codec {
namespace {

inline uint16_t Step(uint16_t r, uint8_t b) {
  return static_cast<uint16_t>(kCrcTable[r >> 8] ^ static_cast<uint16_t>((r << 8) | b));
}

}  // namespace

uint16_t BlockChecksum(InputBytes data, uint16_t length) {
  uint16_t r = 0;
  unsigned i = 0;
  if (length & 1) r = Step(r, data[i++]);
  for (; i < length; i += 2) {
    r = Step(r, data[i]);
    r = Step(r, data[i + 1]);
  }
  return r;
}

}  // namespace vyn::codec
