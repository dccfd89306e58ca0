// BitReader: the reading position in one compressed block. Bits are taken least
// significant first; a window is the 16-bit little-endian value of the byte at the
// current position and the one after it, shifted right by the bit position, so its low
// 8 bits are the next 8 bits of the stream. Positions past the end of the input read as
// zero bits; nothing outside the input is ever read.
#pragma once

#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::codec {

struct BitReader {
  InputBytes input;
  uint16_t length;
  uint16_t byte_position;
  uint8_t bit_position;  // 0-7
};

inline BitReader MakeBitReader(InputBytes input, uint16_t length) {
  return BitReader{input, length, 0, 3};
}

inline unsigned ByteAt(const BitReader& r, unsigned index) {
  return index < r.length ? r.input[index] : 0u;
}

inline unsigned Window(const BitReader& r) {
  return (ByteAt(r, r.byte_position) | (ByteAt(r, r.byte_position + 1u) << 8)) >> r.bit_position;
}

// Advances by at most 8 bits.
inline void Advance(BitReader& r, unsigned bits) {
  unsigned position = r.bit_position + bits;
  r.byte_position = static_cast<uint16_t>(r.byte_position + (position >> 3));
  r.bit_position = static_cast<uint8_t>(position & 7);
}

inline unsigned TakeBit(BitReader& r) {
  unsigned bit = (ByteAt(r, r.byte_position) >> r.bit_position) & 1u;
  Advance(r, 1);
  return bit;
}

inline unsigned TakeEightBits(BitReader& r) {
  unsigned bits = Window(r) & 0xFFu;
  r.byte_position = static_cast<uint16_t>(r.byte_position + 1);
  return bits;
}

// One gamma code, 0 to 510: a 1 bit is 0; otherwise n-1 zeros and a 1 (or 7 zeros and
// any bit, n = 8), then n suffix bits f, least significant first; the value is 2^n - 1 + f.
unsigned TakeGamma(BitReader& r);

}  // namespace vyn::codec
