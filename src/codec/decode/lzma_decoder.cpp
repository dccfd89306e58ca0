// The LZMA decoder: a range decoder of 11-bit adaptive bit probabilities, the bit trees built
// on it, and the LZ loop of literals, matches and repeated distances in twelve states.
// Written small for the DOS stub: one bit-decode, one bit-tree, one direct-bits function.
// The range decoder normalises before each bit, so it reads a byte only when a bit needs it:
// a stream cut after its last needed byte still decodes, one cut before it is corrupt.
#include "codec/decode/lzma_decoder.h"

#include "codec/block_format.h"

namespace vyn::codec {
namespace {

// Probabilities in the work area, 16-bit words; a bit tree of n bits uses words 1 to 2^n - 1.
enum ProbabilityAt : unsigned {
  kIsMatch = 0,            // [state << 4 | pos_state]
  kIsRep = 192,            // [state]
  kIsRepG0 = 204,          // [state]
  kIsRepG1 = 216,          // [state]
  kIsRepG2 = 228,          // [state]
  kIsRep0Long = 240,       // [state << 4 | pos_state]
  kDistanceSlot = 432,     // 4 six-bit trees, by length 2, 3, 4, 5 or more
  kDistanceSpecial = 687,  // reverse trees of the slots 4-13, at dist - slot - 1
  kDistanceAlign = 801,    // one four-bit reverse tree
  kMatchLength = 817,      // choice, choice 2, low[16] and mid[16] three-bit trees, high
  kRepLength = 1331,       // the same for repeated distances
  kLiteral = 1846,         // 0x300 per context of lc + lp bits
};
// Offsets inside a length coder.
enum LengthAt : unsigned { kChoice = 0, kChoice2 = 1, kLow = 2, kMid = 130, kHigh = 258 };

inline constexpr uint32_t kTopValue = 1u << 24;
inline constexpr unsigned kProbabilityBits = 11;
inline constexpr uint16_t kHalfProbability = 1u << (kProbabilityBits - 1);
inline constexpr unsigned kAdaptShift = 5;
inline constexpr unsigned kStatesCount = 12;
inline constexpr unsigned kFirstMatchState = 7;  // states after a match or a repeat
inline constexpr unsigned kShortestMatch = 2;
inline constexpr unsigned kStreamStart = 2;  // after the method byte and the properties

// One call's state, reached through one pointer: the DOS build's code stays small. Counts,
// indices and distances fit 16 bits (a distance that does not is saturated: it is corrupt).
struct Lzma {
  InputBytes input;
  uint16_t length;
  uint16_t position;
  uint32_t range;
  uint32_t code;
  uint16_t* p;  // the probabilities
  uint8_t* out;
  uint16_t produced;
  uint16_t target;
  uint16_t state;
  uint16_t reps[4];  // the last four distances, less 1
  uint8_t lc;
  uint8_t lp_mask;
  uint8_t pb_mask;
  bool overrun;  // a byte past the input was needed: the stream is corrupt
};

// Before each bit: a range below 2^24 takes the next input byte.
[[gnu::noinline]] void Normalize(Lzma& z) {
  if (z.range >= kTopValue) return;
  unsigned byte = 0;
  if (z.position < z.length) {
    byte = z.input[z.position++];
  } else {
    z.overrun = true;
  }
  z.range <<= 8;
  z.code = (z.code << 8) | byte;
}

// One bit of probability p[at] (of a 0, in 2048ths), which moves 1/32 of the way toward it.
[[gnu::noinline]] unsigned DecodeBit(Lzma& z, uint16_t at) {
  Normalize(z);
  uint16_t& prob = z.p[at];
  const uint32_t bound = (z.range >> kProbabilityBits) * prob;
  if (z.code < bound) {
    z.range = bound;
    prob = static_cast<uint16_t>(prob + (((1u << kProbabilityBits) - prob) >> kAdaptShift));
    return 0;
  }
  z.range -= bound;
  z.code -= bound;
  prob = static_cast<uint16_t>(prob - (prob >> kAdaptShift));
  return 1;
}

// `bits` bits through a tree at p[at] whose node m has children 2m and 2m + 1: the value
// read most significant bit first, or with `reverse` the bits read least significant first.
[[gnu::noinline]] uint16_t DecodeTree(Lzma& z, uint16_t at, uint8_t bits, bool reverse) {
  uint16_t node = 1, reversed = 0;
  for (uint8_t i = 0; i < bits; ++i) {
    const unsigned bit = DecodeBit(z, static_cast<uint16_t>(at + node));
    node = static_cast<uint16_t>(node * 2 + bit);
    reversed = static_cast<uint16_t>(reversed | bit << i);
  }
  return reverse ? reversed : static_cast<uint16_t>(node - (1u << bits));
}

// Bits of probability one half, most significant first: the range halves for each.
[[gnu::noinline]] uint32_t DecodeDirectBits(Lzma& z, uint8_t bits) {
  uint32_t value = 0;
  while (bits-- != 0) {
    Normalize(z);
    z.range >>= 1;
    const unsigned bit = z.code >= z.range;
    if (bit) z.code -= z.range;
    value = value * 2 + bit;
  }
  return value;
}

// A length less 2, 0 to 271: choice 0, 3 bits of low[pos_state] (0-7); choice 1 and choice 2
// 0, 3 bits of mid[pos_state] (8-15); both 1, 8 bits of high (16-271).
[[gnu::noinline]] uint16_t DecodeLength(Lzma& z, uint16_t coder, uint16_t pos_state) {
  uint16_t at = static_cast<uint16_t>(coder + kLow + pos_state * 8), base = 0;
  uint8_t bits = 3;
  if (DecodeBit(z, coder + kChoice)) {
    at = static_cast<uint16_t>(at + kMid - kLow), base = 8;
    if (DecodeBit(z, static_cast<uint16_t>(coder + kChoice2))) {
      at = static_cast<uint16_t>(coder + kHigh), bits = 8, base = 16;
    }
  }
  return static_cast<uint16_t>(base + DecodeTree(z, at, bits, false));
}

// A distance less 1: a six-bit slot by length (2, 3, 4, 5 or more); slots 0-3 are the
// distance; from slot 4 on, 2 or 3 then slot / 2 - 1 low bits, from a reverse tree of the
// slot (4-13) or as direct bits and a four-bit reverse tree (14-63).
[[gnu::noinline]] uint16_t DecodeDistance(Lzma& z, uint16_t length) {
  const uint16_t slot = DecodeTree(
      z, static_cast<uint16_t>(kDistanceSlot + (length < 3 ? length : 3) * 64), 6, false);
  if (slot < 4) return slot;
  uint8_t low_bits = static_cast<uint8_t>((slot >> 1) - 1);
  uint32_t distance = static_cast<uint32_t>(2u | (slot & 1)) << low_bits;
  uint16_t at = static_cast<uint16_t>(kDistanceSpecial + distance - slot);
  if (slot >= 14) {
    distance += DecodeDirectBits(z, static_cast<uint8_t>(low_bits - 4)) << 4;
    at = kDistanceAlign, low_bits = 4;
  }
  distance += DecodeTree(z, at, low_bits, true);
  return distance > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(distance);
}

// A literal's eight bits, most significant first, through the tree at p[at]; after a match
// each bit is first predicted by the byte at the last distance, in trees of their own
// (0x100 + node for a predicted 0, 0x200 + node for a 1), until one bit differs.
[[gnu::noinline]] void DecodeLiteral(Lzma& z) {
  const uint16_t produced = z.produced;
  const unsigned previous = produced ? z.out[produced - 1] : 0;
  const uint16_t at = static_cast<uint16_t>(
      kLiteral + kLzmaLiteralCoder * (((produced & z.lp_mask) << z.lc) + (previous >> (8 - z.lc))));
  unsigned match_byte = 0, matching = 0, node = 1;
  if (z.state >= kFirstMatchState) match_byte = z.out[produced - z.reps[0] - 1], matching = 0x100;
  while (node < 0x100) {
    match_byte <<= 1;
    const unsigned predicted = match_byte & matching;
    const unsigned bit = DecodeBit(z, static_cast<uint16_t>(at + matching + predicted + node));
    node = node * 2 + bit;
    if (bit != predicted >> 8) matching = 0;
  }
  z.out[z.produced++] = static_cast<uint8_t>(node);
  z.state = static_cast<uint16_t>(z.state < 4 ? 0 : z.state < 10 ? z.state - 3 : z.state - 6);
}

// A match or a repeat after the IsMatch bit 1: its length and distance, and the new state.
// Returns the length, 1 for a short repeat (one byte at rep0).
[[gnu::noinline]] uint16_t DecodeMatch(Lzma& z, uint16_t pos_state) {
  const bool after_match = z.state >= kFirstMatchState;
  uint16_t* reps = z.reps;
  if (!DecodeBit(z, static_cast<uint16_t>(kIsRep + z.state))) {
    const uint16_t coded = DecodeLength(z, kMatchLength, pos_state);
    for (unsigned i = 3; i > 0; --i) reps[i] = reps[i - 1];
    reps[0] = DecodeDistance(z, coded);
    z.state = after_match ? 10 : 7;
    return static_cast<uint16_t>(kShortestMatch + coded);
  }
  // rep0 when the G0 bit is 0, else rep1, rep2 or rep3 by the G1 and G2 bits
  unsigned index = 0;
  while (index < 3 &&
         DecodeBit(z, static_cast<uint16_t>(kIsRepG0 + index * kStatesCount + z.state)))
    ++index;
  const bool short_repeat =
      index == 0 && !DecodeBit(z, static_cast<uint16_t>(kIsRep0Long + (z.state << 4) + pos_state));
  const uint16_t distance = reps[index];
  for (; index > 0; --index) reps[index] = reps[index - 1];
  reps[0] = distance;
  z.state = after_match ? 11 : short_repeat ? 9 : 8;
  if (short_repeat) return 1;
  return static_cast<uint16_t>(kShortestMatch + DecodeLength(z, kRepLength, pos_state));
}

// The LZ loop: items until the target is produced; a match must lie inside the output.
int DecodeItems(Lzma& z) {
  while (z.produced < z.target && !z.overrun) {
    const uint16_t pos_state = z.produced & z.pb_mask;
    if (!DecodeBit(z, static_cast<uint16_t>(kIsMatch + (z.state << 4) + pos_state))) {
      DecodeLiteral(z);
      continue;
    }
    uint16_t length = DecodeMatch(z, pos_state);
    const uint16_t distance = z.reps[0];
    if (distance >= z.produced || length > z.target - z.produced) return DECODE_CORRUPT;
    uint8_t* to = z.out + z.produced;
    z.produced = static_cast<uint16_t>(z.produced + length);
    for (; length-- != 0; ++to) *to = to[-distance - 1];
  }
  return z.overrun ? DECODE_CORRUPT : z.produced;
}

// lc, lp and pb of a properties byte (pb x 5 + lp) x 9 + lc, by subtraction: no division.
unsigned SplitProperties(unsigned properties, unsigned& lp, unsigned& pb) {
  unsigned lc = properties, rest = 0;
  while (lc >= 9) lc -= 9, ++rest;
  for (lp = rest, pb = 0; lp >= 5;) lp -= 5, ++pb;
  return lc;
}

}  // namespace

unsigned LzmaWorkAreaNeed(unsigned properties) {
  unsigned lp, pb;
  const unsigned context_bits = SplitProperties(properties, lp, pb) + lp;
  if (pb > 4 || context_bits > kLzmaMaxContextBits) return 0;
  return 2 * (kLzmaBaseProbabilities + (kLzmaLiteralCoder << context_bits));
}

int DecodeLzmaBlock(uint8_t* output, uint16_t capacity, uint16_t expanded_length, InputBytes input,
                    uint16_t input_length, void* work_area, uint16_t work_size) {
  const unsigned properties = input_length > 1 ? input[1] : 0;
  const unsigned need = LzmaWorkAreaNeed(properties);
  if (need == 0) return DECODE_UNKNOWN_METHOD;
  if (work_size < need) return DECODE_WORK_TOO_SMALL;
  if (input_length > kMaxInputLength) return DECODE_INPUT_TOO_LONG;
  // Five initial bytes; the first is the encoder's carry byte, always 0.
  if (expanded_length > capacity || input_length < kStreamStart + 5 || input[kStreamStart] != 0) {
    return DECODE_CORRUPT;
  }
  auto* p = static_cast<uint16_t*>(work_area);
  for (unsigned i = 0; i < need / 2; ++i) p[i] = kHalfProbability;
  Lzma z{};
  z.input = input, z.length = input_length, z.position = kStreamStart + 5;
  z.range = 0xFFFFFFFFu, z.p = p, z.out = output, z.target = expanded_length;
  for (unsigned i = kStreamStart + 1; i < z.position; ++i) z.code = (z.code << 8) | input[i];
  unsigned lp, pb;
  z.lc = static_cast<uint8_t>(SplitProperties(properties, lp, pb));
  z.lp_mask = static_cast<uint8_t>((1u << lp) - 1),
  z.pb_mask = static_cast<uint8_t>((1u << pb) - 1);
  return DecodeItems(z);
}

}  // namespace vyn::codec
