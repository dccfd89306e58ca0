// One Huffman block of the deflate method: literals, and matches of a length and a distance
// symbol with their extra bits, up to the end-of-block symbol. The installer's hot loop on
// DOS, so the bit buffer stays in locals, and there a copy that cannot overlap is one memcpy.
#include <cstring>

#include "codec/decode/deflate_work.h"
#include "codec/decode/match_copy.h"

namespace vyn::codec::deflate {

// The symbols of one Huffman block up to its end-of-block symbol. This loop is long because
// an item is: literal, or length symbol, extra bits, distance symbol, extra bits, copy. The
// bit buffer lives in locals here (registers on the 386) and goes back to `b` only around
// the calls for a code longer than its table.
bool DecodeHuffmanBlock(Bits& b, const DeflateWork& w, uint8_t* output, unsigned capacity,
                        unsigned& produced) {
  InputWord buffer = b.buffer;
  unsigned count = b.count;
  uint32_t next = b.next;
  unsigned end = produced;
  constexpr unsigned kBufferBits = 8 * sizeof(InputWord);
  // A machine with a 64-bit bit buffer moves a match in 8-byte words (CopyMatch) rather
  // than calling memcpy for a few bytes; the 386 build's memcpy is one rep movsb, and its
  // code stays small.
  constexpr bool kWordMachine = sizeof(InputWord) > 4;
  // Fills the buffer to at least kBufferBits - 8 bits: a 64-bit buffer in one load while a
  // whole word of input is left, else byte by byte, with zeros past the end of the input. (A
  // 32-bit buffer takes at most 3 bytes a refill: its loads would only add code.)
  auto refill = [&] {
    if (kWordMachine && next + sizeof(InputWord) <= b.length) {
      buffer |= LoadInputWord(b.input + next) << count;
      next += (kBufferBits - 1 - count) >> 3;
      count |= kBufferBits - 8;
      return;
    }
    while (count <= kBufferBits - 8) {
      buffer |= InputWord{next < b.length ? b.input[next] : 0u} << count;
      ++next;
      count += 8;
    }
  };
  // One symbol of `c`, whose table has `bits` index bits (a constant here, so the mask is
  // one instruction), at most 15 bits of the buffer.
  auto decode = [&](const HuffmanCode& c, unsigned bits) {
    unsigned entry = c.table[buffer & ((1u << bits) - 1u)];
    if (entry == 0) entry = Walk(c, static_cast<uint32_t>(buffer), kMaxCodeLength);
    if (entry == 0) return kInvalid;
    const unsigned length = entry & ((1u << kEntryLengthBits) - 1u);
    buffer >>= length;
    count -= length;
    return entry >> kEntryLengthBits;
  };
  // A length or distance from its symbol, less its smallest value (3 or 1): symbols below
  // 2 << group_bits stand for themselves; above, each group of 1 << group_bits symbols has
  // one extra bit more than the group before, and a symbol's base doubles with each group.
  auto base_and_extra = [&](unsigned symbol, unsigned group_bits) {
    if (symbol < (2u << group_bits)) return symbol;
    const unsigned extra = (symbol >> group_bits) - 1;
    const unsigned group = 1u << group_bits;
    const unsigned value = ((group | (symbol & (group - 1))) << extra) +
                           static_cast<unsigned>(buffer & ((1u << extra) - 1u));
    buffer >>= extra;
    count -= extra;
    return value;
  };
  for (;;) {
    if (count < 20) refill();  // a literal/length code and its extra bits
    unsigned symbol = decode(w.litlen, kLitLenBits);
    if (symbol < kEndOfBlock) {
      if (end == capacity) return false;
      output[end++] = static_cast<uint8_t>(symbol);
      continue;
    }
    if (symbol == kEndOfBlock) break;
    symbol -= kEndOfBlock + 1;
    if (symbol > kLongestLengthSymbol) return false;
    const unsigned length = symbol == kLongestLengthSymbol ? 258 : 3 + base_and_extra(symbol, 2);
    refill();  // at least 24 bits for a distance code (15) and, as the count allows, its extra bits
    const unsigned distance_symbol = decode(w.distance, kDistanceBits);
    if (distance_symbol >= kDistanceCodes) return false;
    if (count < 13) refill();
    const unsigned distance = 1 + base_and_extra(distance_symbol, 1);
    if (distance > end || length > capacity - end) return false;
    if (kWordMachine) {
      CopyMatch(output, end, distance, length);
    } else {
      uint8_t* to = output + end;
      const uint8_t* from = to - distance;
      if (distance >= length) {
        std::memcpy(to, from, length);  // the source lies wholly before the end
      } else {
        for (unsigned i = 0; i < length; ++i) to[i] = from[i];  // repeats the last D bytes
      }
    }
    end += length;
  }
  b.buffer = buffer;
  b.count = count;
  b.next = next;
  produced = end;
  return true;
}

}  // namespace vyn::codec::deflate
