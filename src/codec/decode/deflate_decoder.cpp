// The deflate method's decoder. Each block of the stream opens with 3 header bits, least
// significant first: BFINAL (1 = the last block), then BTYPE in 2 bits (0 stored, 1 fixed
// codes, 2 dynamic codes, 3 corrupt). A Huffman code is read through a first-level table of
// `bits` bits indexed by the next bits of the stream (entry: symbol << 4 | code length, 0 for
// no code that short); a longer code walks the canonical code one length at a time over the
// code's counts and its symbols in code order, which the table's build keeps anyway.
#include "codec/decode/deflate_decoder.h"

#include "codec/decode/deflate_work.h"

namespace vyn::codec {
namespace deflate {

unsigned Walk(const HuffmanCode& c, uint32_t bits, unsigned limit) {
  unsigned code = 0;
  unsigned first = 0;
  unsigned index = 0;
  for (unsigned n = 1; n <= limit; ++n, bits >>= 1) {
    code |= bits & 1u;
    const unsigned count = c.counts[n];
    if (code - first < count) return c.symbols[index + code - first] << kEntryLengthBits | n;
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return 0;
}

}  // namespace deflate

namespace {

using namespace deflate;

// Loads whole bytes until at least 25 bits are held.
[[gnu::noinline]] void Refill(Bits& b) {
  while (b.count <= 24) {
    const uint32_t byte = b.next < b.length ? b.input[b.next] : 0u;
    ++b.next;
    b.buffer |= byte << b.count;
    b.count += 8;
  }
}

inline void Drop(Bits& b, unsigned n) {
  b.buffer >>= n;
  b.count -= n;
}

// The next n bits (0 to 16) as a number, the first one least significant.
[[gnu::noinline]] unsigned Take(Bits& b, unsigned n) {
  if (b.count < n) Refill(b);
  const auto value = static_cast<unsigned>(b.buffer & ((1u << n) - 1u));
  Drop(b, n);
  return value;
}

bool Overran(const Bits& b) {
  return b.next * 8u - b.count > b.length * 8u;
}

// A symbol of code c: the table entry of the next c.bits bits, else the walk of a longer code.
[[gnu::noinline]] unsigned DecodeSymbol(Bits& b, const HuffmanCode& c) {
  if (b.count < kMaxCodeLength) Refill(b);
  unsigned entry = c.table[b.buffer & ((1u << c.bits) - 1u)];
  if (entry == kLongCode) entry = Walk(c, static_cast<uint32_t>(b.buffer), kMaxCodeLength);
  if (entry == 0) return kInvalid;
  Drop(b, entry & ((1u << kEntryLengthBits) - 1u));
  return entry >> kEntryLengthBits;
}

// The counts of each code length and the symbols in code order (by length, then by
// symbol), by one counting pass and one placing pass. False for lengths that claim more codes
// than there are bit strings, or fewer, except for no code at all or a single code of one bit
// (a block with one distance code codes it in one bit, the other bit string unused).
bool SortSymbols(HuffmanCode& c, const uint8_t* lengths, unsigned n) {
  for (auto& count : c.counts) count = 0;
  for (unsigned i = 0; i < n; ++i) ++c.counts[lengths[i]];
  uint16_t place[kMaxCodeLength + 1];
  unsigned sorted = 0;
  int left = 1;  // bit strings of the current length that no shorter code has taken
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    place[length] = static_cast<uint16_t>(sorted);
    sorted += c.counts[length];
    left = 2 * left - static_cast<int>(c.counts[length]);
    if (left < 0) return false;
  }
  constexpr int kAll = 1 << kMaxCodeLength;
  if (left != 0 && left != kAll && !(left == kAll / 2 && c.counts[1] == 1)) return false;
  for (unsigned i = 0; i < n; ++i) {
    if (lengths[i] != 0) c.symbols[place[lengths[i]]++] = static_cast<uint16_t>(i);
  }
  return true;
}

// The code of `n` symbols with these lengths (0: no code), or false as SortSymbols says.
// Table entries are kLongCode but where a code of at most `bits` bits starts: the codes in
// code order are consecutive numbers, sent first bit first, so the table index of a code is
// the code reversed; it is counted up as reversed (the carry runs from the top bit down) and
// stays as it is when the codes get a bit longer. A code of n bits fills every 2^n-th entry
// from its index.
[[gnu::noinline]] bool BuildCode(HuffmanCode& c, const uint8_t* lengths, unsigned n,
                                 unsigned bits) {
  c.bits = static_cast<uint16_t>(bits);
  if (!SortSymbols(c, lengths, n)) return false;
  const unsigned size = 1u << bits;
  for (unsigned i = 0; i < size; ++i) c.table[i] = static_cast<uint16_t>(kLongCode);
  unsigned reversed = 0;
  unsigned index = 0;
  for (unsigned length = 1; length <= bits; ++length) {
    for (unsigned k = c.counts[length]; k != 0; --k) {
      const auto entry = static_cast<uint16_t>(c.symbols[index++] << kEntryLengthBits | length);
      for (unsigned i = reversed; i < size; i += 1u << length) c.table[i] = entry;
      unsigned bit = 1u << (length - 1);
      while ((reversed & bit) != 0) {
        reversed ^= bit;
        bit >>= 1;
      }
      reversed |= bit;
    }
  }
  return true;
}

// The fixed codes: literal/length symbols 0-143 in 8 bits, 144-255 in 9, 256-279 in 7,
// 280-287 in 8; the 32 distance symbols in 5 bits.
[[gnu::noinline]] void BuildFixedCodes(DeflateWork& w) {
  static constexpr uint8_t kRuns[][2] = {{144, 8}, {112, 9}, {24, 7}, {8, 8}, {32, 5}};
  uint8_t* length = w.lengths;
  for (const auto& run : kRuns) {
    for (unsigned k = 0; k < run[0]; ++k) *length++ = run[1];
  }
  BuildCode(w.litlen, w.lengths, kLitLenSymbols, kLitLenBits);
  BuildCode(w.distance, w.lengths + kLitLenSymbols, kDistanceSymbols, kDistanceBits);
}

// A dynamic header: HLIT (5 bits, + 257 literal/length codes), HDIST (5 bits, + 1 distance
// codes), HCLEN (4 bits, + 4), then HCLEN code-length code lengths of 3 bits in the order
// below, then the two codes' lengths in that code as one sequence: 0-15 a length, 16 the
// previous length 3-6 times (2 extra bits), 17 zero 3-10 times (3 bits), 18 zero 11-138
// times (7 bits).
[[gnu::noinline]] bool ReadDynamicCodes(Bits& b, DeflateWork& w) {
  static constexpr uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};
  const unsigned litlens = Take(b, 5) + 257;
  const unsigned distances = Take(b, 5) + 1;
  const unsigned sent = Take(b, 4) + 4;
  if (litlens > kLitLenCodes || distances > kDistanceCodes) return false;
  for (unsigned i = 0; i < kCodeLengthSymbols; ++i) {
    w.lengths[kOrder[i]] = static_cast<uint8_t>(i < sent ? Take(b, 3) : 0);
  }
  if (!BuildCode(w.distance, w.lengths, kCodeLengthSymbols, kCodeLengthBits)) return false;
  const unsigned total = litlens + distances;
  static constexpr uint8_t kRepeatBits[3] = {2, 3, 7};
  static constexpr uint8_t kRepeatBase[3] = {3, 3, 11};
  for (unsigned i = 0; i < total;) {
    const unsigned symbol = DecodeSymbol(b, w.distance);
    unsigned value = symbol;
    unsigned times = 1;
    if (symbol >= 16) {
      if (symbol > 18 || (symbol == 16 && i == 0)) return false;
      value = symbol == 16 ? w.lengths[i - 1] : 0;
      times = kRepeatBase[symbol - 16] + Take(b, kRepeatBits[symbol - 16]);
      if (times > total - i) return false;
    }
    while (times-- != 0) w.lengths[i++] = static_cast<uint8_t>(value);
  }
  return BuildCode(w.litlen, w.lengths, litlens, kLitLenBits) &&
         BuildCode(w.distance, w.lengths + litlens, distances, kDistanceBits);
}

// A stored block: the bits up to the next byte boundary are skipped, then LEN and NLEN (its
// ones' complement) in 16 bits each, then LEN bytes.
[[gnu::noinline]] bool CopyStored(Bits& b, uint8_t* output, unsigned capacity, unsigned& produced) {
  Drop(b, b.count & 7u);
  const unsigned length = Take(b, 16);
  if ((length ^ Take(b, 16)) != 0xFFFFu || length > capacity - produced) return false;
  for (unsigned i = 0; i < length; ++i) output[produced++] = static_cast<uint8_t>(Take(b, 8));
  return true;
}

}  // namespace

int DecodeDeflate(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t length,
                  void* work_area) {
  auto& w = *static_cast<DeflateWork*>(work_area);
  Bits b{input, length, 0, 0, 0};
  unsigned produced = 0;
  for (;;) {
    const unsigned final_block = Take(b, 1);
    const unsigned type = Take(b, 2);
    bool ok;
    if (type == 0) {
      ok = CopyStored(b, output, capacity, produced);
    } else if (type == 1) {
      BuildFixedCodes(w);
      ok = DecodeHuffmanBlock(b, w, output, capacity, produced);
    } else {
      ok = type == 2 && ReadDynamicCodes(b, w) &&
           DecodeHuffmanBlock(b, w, output, capacity, produced);
    }
    // A block ends within the input or the stream is corrupt; a block of no bytes takes at
    // least 3 bits, so the loop ends.
    if (!ok || Overran(b)) return DECODE_CORRUPT;
    if (final_block) return static_cast<int>(produced);
  }
}

}  // namespace vyn::codec
