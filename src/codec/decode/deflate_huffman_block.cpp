// One Huffman block of the deflate method: literals, and matches of a length and a distance
// symbol with their extra bits, up to the end-of-block symbol. The installer's hot loop on
// DOS, so the bit buffer stays in locals, a literal costs one table look-up and one
// comparison, and the buffer takes a whole word of input a refill.
#include <array>
#include <cstring>

#include "codec/decode/deflate_work.h"
#include "codec/decode/match_copy.h"

namespace vyn::codec::deflate {
namespace {

// A length or distance symbol's smallest value and its number of extra bits: symbols below
// 2 << group_bits stand for themselves (plus the smallest value); above, each group of
// 1 << group_bits symbols has one extra bit more than the group before, and a symbol's base
// doubles with each group. Length symbol 28 (285) is 258 with no extra bits.
struct Field {
  uint16_t base;
  uint16_t extra;
};
template <unsigned Count>
constexpr std::array<Field, Count> MakeFields(unsigned group_bits, unsigned smallest) {
  std::array<Field, Count> fields{};
  const unsigned group = 1u << group_bits;
  for (unsigned s = 0; s < Count; ++s) {
    const unsigned extra = s < 2 * group ? 0 : (s >> group_bits) - 1;
    const unsigned base = s < 2 * group ? s : (group | (s & (group - 1))) << extra;
    fields[s] = Field{static_cast<uint16_t>(base + smallest), static_cast<uint16_t>(extra)};
  }
  return fields;
}
constexpr std::array<Field, kLongestLengthSymbol + 1> WithLongest(
    std::array<Field, kLongestLengthSymbol + 1> fields) {
  fields[kLongestLengthSymbol] = Field{258, 0};
  return fields;
}
constexpr auto kLengthFields = WithLongest(MakeFields<kLongestLengthSymbol + 1>(2, 3));
constexpr auto kDistanceFields = MakeFields<kDistanceCodes>(1, 1);
static_assert(kLengthFields[27].base == 227 && kLengthFields[27].extra == 5);
static_assert(kDistanceFields[29].base == 24577 && kDistanceFields[29].extra == 13);

}  // namespace

// The symbols of one Huffman block up to its end-of-block symbol. This loop is long because
// an item is: literal, or length symbol, extra bits, distance symbol, extra bits, copy. The
// bit buffer lives in locals here (registers on the 386) and goes back to `b` only at the end.
bool DecodeHuffmanBlock(Bits& b, const DeflateWork& w, uint8_t* output, unsigned capacity,
                        unsigned& produced) {
  // Locals all: a byte stored through `out` may alias anything reached through a pointer,
  // which would reload the input and the tables after every literal.
  InputWord buffer = b.buffer;
  unsigned count = b.count;
  // The next byte as a pointer, not an index: the 386 has a register too few for both.
  InputBytes at = b.input + b.next;
  const InputBytes end = b.input + b.length;
  uint32_t past = 0;  // zero bytes loaded past the end
  const uint16_t* const litlen = w.litlen.table;
  const uint16_t* const distances = w.distance.table;
  uint8_t* out = output + produced;
  const uint8_t* const out_end = output + capacity;
  constexpr unsigned kBufferBits = 8 * sizeof(InputWord);
  // A machine with a 64-bit bit buffer moves a match in 8-byte words (CopyMatch); the 386
  // build moves it in 4-byte steps (CopyForward), in the fewest instructions there.
  constexpr bool kWordMachine = sizeof(InputWord) > 4;
  // Fills the buffer to at least kBufferBits - 8 bits (24 or 56) from fewer than that: one
  // word load while a whole word of input is left, which takes the bytes it fills (the bits
  // above the count are the stream's next bits, so the next load ORs the same bits there),
  // else byte by byte, with zeros past the end of the input.
  auto refill = [&] {
    if (end - at >= static_cast<int32_t>(sizeof(InputWord))) {
      buffer |= LoadInputWord(at) << count;
      at += (kBufferBits - 1 - count) >> 3;
      count |= kBufferBits - 8;
      return;
    }
    while (count <= kBufferBits - 8) {
      if (at < end) {
        buffer |= InputWord{*at++} << count;
      } else {
        ++past;
      }
      count += 8;
    }
  };
  // A refill before a literal/length code and its extra bits (at most 20), and before a
  // distance code and its extra bits (28): the 32-bit buffer takes them as two fields, the
  // code (15) and the extra bits (13).
  auto ensure = [&](unsigned bits) {
    if (count < bits) refill();
  };
  constexpr unsigned kDistanceFieldBits = kWordMachine ? 28 : kMaxCodeLength;
  auto drop = [&](unsigned n) {
    buffer >>= n;
    count -= n;
  };
  auto put = [&](unsigned entry) {
    if (out == out_end) return false;
    *out++ = static_cast<uint8_t>(entry >> kEntryLengthBits);
    return true;
  };
  constexpr unsigned kLengthMask = (1u << kEntryLengthBits) - 1u;
  for (;;) {
    ensure(20);
    unsigned entry = litlen[buffer & ((1u << kLitLenBits) - 1u)];
    if (entry < kFirstLengthEntry) {
      drop(entry & kLengthMask);
      if (!put(entry)) return false;
      continue;
    }
    if (entry == kLongCode) {
      entry = Walk(w.litlen, static_cast<uint32_t>(buffer), kMaxCodeLength);
      if (entry == 0) return false;
      drop(entry & kLengthMask);
      if (entry < kFirstLengthEntry) {
        if (!put(entry)) return false;
        continue;
      }
    } else {
      drop(entry & kLengthMask);
    }
    unsigned symbol = entry >> kEntryLengthBits;
    if (symbol == kEndOfBlock) break;
    symbol -= kEndOfBlock + 1;
    if (symbol > kLongestLengthSymbol) return false;
    const Field& length_field = kLengthFields[symbol];
    const unsigned match_length =
        length_field.base + static_cast<unsigned>(buffer & ((1u << length_field.extra) - 1u));
    drop(length_field.extra);
    ensure(kDistanceFieldBits);
    entry = distances[buffer & ((1u << kDistanceBits) - 1u)];
    if (entry == kLongCode) entry = Walk(w.distance, static_cast<uint32_t>(buffer), kMaxCodeLength);
    if (entry == 0) return false;
    drop(entry & kLengthMask);
    const unsigned distance_symbol = entry >> kEntryLengthBits;
    if (distance_symbol >= kDistanceCodes) return false;
    if (!kWordMachine) ensure(13);
    const Field& distance_field = kDistanceFields[distance_symbol];
    const unsigned distance =
        distance_field.base + static_cast<unsigned>(buffer & ((1u << distance_field.extra) - 1u));
    drop(distance_field.extra);
    if (distance > static_cast<unsigned>(out - output) ||
        match_length > static_cast<unsigned>(out_end - out)) {
      return false;
    }
    if (kWordMachine) {
      CopyMatch(output, static_cast<unsigned>(out - output), distance, match_length);
    } else {
      CopyForward(out, distance, match_length);
    }
    out += match_length;
  }
  b.buffer = buffer;
  b.count = count;
  b.next = static_cast<uint32_t>(at - b.input) + past;
  produced = static_cast<unsigned>(out - output);
  return true;
}

}  // namespace vyn::codec::deflate
