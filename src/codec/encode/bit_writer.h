// BitWriter: the writing side of a compressed block, the mirror of BitReader. Bits go
// least significant first into each byte; the method code fills bits 0-2 of byte 0 and the
// stream starts at bit 3. Unused bits of the last byte stay zero.
//
//   gamma value v (0-510): n = bit width of (v + 1) minus 1; n zeros, a 1, then the n low
//   bits of v + 1, least significant first. For n = 8 the 1 is the bit that the reader skips.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace vyn::codec {

inline constexpr unsigned kMethodCodeBits = 3;
inline constexpr unsigned kMethodCodeBase = 4;  // method m has code m + 4
inline constexpr unsigned kGammaMax = 510;

struct BitWriter {
  std::vector<uint8_t>* out;
  uint64_t pending;  // bits not yet stored, the next bit in bit 0
  unsigned count;    // number of pending bits, below 32 between calls
};

// Clears `out` and writes the method code of `method` (0-3).
inline BitWriter StartBlock(std::vector<uint8_t>& out, unsigned method) {
  out.clear();
  return BitWriter{&out, kMethodCodeBase + method, kMethodCodeBits};
}

// Appends the low `bits` bits of `value` (at most 32), the least significant first.
inline void PutBits(BitWriter& w, uint32_t value, unsigned bits) {
  w.pending |= static_cast<uint64_t>(value) << w.count;
  w.count += bits;
  while (w.count >= 8) {
    w.out->push_back(static_cast<uint8_t>(w.pending));
    w.pending >>= 8;
    w.count -= 8;
  }
}

// The code of gamma value v as one field: its bits in `code`, its width returned.
inline unsigned GammaCode(unsigned v, uint32_t& code) {
  const unsigned n = static_cast<unsigned>(std::bit_width(v + 1u)) - 1u;
  const unsigned suffix = (v + 1u) - (1u << n);
  code = (1u << n) | (suffix << (n + 1u));
  return 2u * n + 1u;
}

inline unsigned GammaBits(unsigned v) {
  return 2u * (static_cast<unsigned>(std::bit_width(v + 1u)) - 1u) + 1u;
}

inline void PutGamma(BitWriter& w, unsigned v) {
  uint32_t code;
  const unsigned bits = GammaCode(v, code);
  PutBits(w, code, bits);
}

// Stores the last partial byte, its unused bits zero.
inline void FinishBlock(BitWriter& w) {
  if (w.count > 0) w.out->push_back(static_cast<uint8_t>(w.pending));
  w.pending = 0;
  w.count = 0;
}

}  // namespace vyn::codec
