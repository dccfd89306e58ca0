// WindowReader: the decoders' fast view of a compressed block. It keeps one absolute
// bit index (byte * 8 + bit) and peeks at least 57 upcoming bits in one step: a single
// 8-byte load while 8 whole bytes remain, otherwise a bounded byte-by-byte load in which
// positions past the end read as zero bits. Nothing outside the input is ever read.
// Bit order as in BitReader: least significant bit of each byte first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/bit_reader.h"

namespace vyn::codec {

inline constexpr unsigned kWordBytes = 8;
inline constexpr unsigned kPeekBits = 57;  // bits a peek always holds (64 - 7)

struct WindowReader {
  InputBytes input;
  uint32_t length;     // input bytes
  uint32_t bit_index;  // next bit: byte position * 8 + bit position
};

inline WindowReader ToWindowReader(const BitReader& r) {
  return WindowReader{r.input, r.length, r.byte_position * 8u + r.bit_position};
}

inline void StoreBack(const WindowReader& w, BitReader& r) {
  r.byte_position = static_cast<uint16_t>(w.bit_index >> 3);
  r.bit_position = static_cast<uint8_t>(w.bit_index & 7u);
}

inline uint32_t BytePosition(const WindowReader& r) {
  return r.bit_index >> 3;
}

// The bytes from `byte` on as a little-endian word, zero past the end of the input.
inline uint64_t LoadTail(const WindowReader& r, uint32_t byte) {
  uint64_t word = 0;
  for (uint32_t i = 0; i < kWordBytes && byte + i < r.length; ++i) {
    word |= static_cast<uint64_t>(r.input[byte + i]) << (8 * i);
  }
  return word;
}

inline uint64_t LoadWord(const WindowReader& r, uint32_t byte) {
  if (std::endian::native != std::endian::little || byte + kWordBytes > r.length) {
    return LoadTail(r, byte);
  }
  uint64_t word;
  std::memcpy(&word, r.input + byte, kWordBytes);
  return word;
}

// The next bits of the stream, the next one in bit 0; at least kPeekBits are valid.
inline uint64_t Peek(const WindowReader& r) {
  return LoadWord(r, r.bit_index >> 3) >> (r.bit_index & 7u);
}

inline void Consume(WindowReader& r, unsigned bits) {
  r.bit_index += bits;
}

inline unsigned TakeBit(WindowReader& r) {
  const unsigned bit = static_cast<unsigned>(Peek(r) & 1u);
  Consume(r, 1);
  return bit;
}

inline unsigned TakeEightBits(WindowReader& r) {
  const unsigned bits = static_cast<unsigned>(Peek(r) & 0xFFu);
  Consume(r, 8);
  return bits;
}

// A gamma code from bits already peeked: a 1 bit is 0; otherwise n - 1 zeros and a 1
// (or 7 zeros and any bit, n = 8), then n suffix bits f; the value is 2^n - 1 + f.
// Returns the value and stores the number of bits used (1 to 17) in `used`.
inline unsigned GammaFromBits(uint64_t bits, unsigned& used) {
  if (bits & 1u) {
    used = 1;
    return 0;
  }
  constexpr unsigned kPrefixCut = 0x80;  // after 7 zeros the 8th bit closes the prefix
  const unsigned n =
      1 + static_cast<unsigned>(std::countr_zero(((bits >> 1) & 0x7Fu) | kPrefixCut));
  const unsigned suffix = static_cast<unsigned>(bits >> (1 + n)) & ((1u << n) - 1u);
  used = 1 + 2 * n;
  return (1u << n) - 1u + suffix;
}

inline unsigned TakeGamma(WindowReader& r) {
  unsigned used;
  const unsigned value = GammaFromBits(Peek(r), used);
  Consume(r, used);
  return value;
}

}  // namespace vyn::codec
