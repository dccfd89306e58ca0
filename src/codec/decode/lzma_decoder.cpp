// The LZMA decoder: a range decoder of 11-bit adaptive bit probabilities, the bit trees built
// on it, and the LZ loop of literals, matches and repeated distances in twelve states.
// Written small for the DOS stub: one bit-decode, one bit-tree, one direct-bits function.
// The range decoder normalises before each bit, so it reads a byte only when a bit needs it:
// a stream cut after its last needed byte still decodes, one cut before it is corrupt. The
// probabilities are in the work area, or, where it holds only the models but the literals'
// (the DOS stub's 7,168 bytes), the literals' are on the stack, as methods 2 and 3 keep
// their model slots there.
#include "codec/decode/lzma_decoder.h"

#include "codec/block_format.h"
#include "codec/decode/match_copy.h"

namespace vyn::codec {
namespace {

// Probabilities, 16-bit words; a bit tree of n bits uses words 1 to 2^n - 1. The literals'
// follow the others in the work area, or stand on their own (Lzma::literals).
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

// One call's state, reached through one pointer: the DOS build's code stays small.
struct Lzma {
  InputBytes input;
  unsigned length;
  unsigned position;
  uint32_t range;
  uint32_t code;
  uint16_t* p;         // the probabilities but the literals'
  uint16_t* literals;  // the literals', kLzmaLiteralCoder a context
  uint8_t* out;
  unsigned produced;
  unsigned state;
  uint32_t reps[4];  // the last four distances, less 1
  unsigned lc;
  unsigned lp_mask;
  unsigned pb_mask;
  bool overrun;  // a byte past the input was needed: the stream is corrupt
};

// Before each bit: a range below 2^24 takes the next input byte (0 past the end, noted).
void Normalize(Lzma& z) {
  if (z.range >= kTopValue) return;
  z.range <<= 8;
  z.code <<= 8;
  if (z.position < z.length) {
    z.code |= z.input[z.position++];
  } else {
    z.overrun = true;
  }
}

// One bit of probability `prob` (of a 0, in 2048ths), which moves 1/32 of the way toward it.
unsigned DecodeProbability(Lzma& z, uint16_t& prob) {
  Normalize(z);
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

// One bit of the model at p[at].
unsigned DecodeBit(Lzma& z, unsigned at) {
  return DecodeProbability(z, z.p[at]);
}

// `bits` bits through a tree at p[at] whose node m has children 2m and 2m + 1: the value
// read most significant bit first, or with `reverse` the bits read least significant first.
unsigned DecodeTree(Lzma& z, unsigned at, unsigned bits, bool reverse) {
  unsigned node = 1, reversed = 0;
  for (unsigned i = 0; i < bits; ++i) {
    const unsigned bit = DecodeBit(z, at + node);
    node = node * 2 + bit;
    reversed |= bit << i;
  }
  return reverse ? reversed : node - (1u << bits);
}

// Bits of probability one half, most significant first: the range halves for each.
uint32_t DecodeDirectBits(Lzma& z, unsigned bits) {
  uint32_t value = 0;
  while (bits-- != 0) {
    Normalize(z);
    z.range >>= 1;
    value *= 2;
    if (z.code >= z.range) z.code -= z.range, ++value;
  }
  return value;
}

// A length less 2, 0 to 271: choice 0, 3 bits of low[pos_state] (0-7); choice 1 and choice 2
// 0, 3 bits of mid[pos_state] (8-15); both 1, 8 bits of high (16-271).
unsigned DecodeLength(Lzma& z, unsigned coder, unsigned pos_state) {
  unsigned at = coder + kLow + pos_state * 8, bits = 3, base = 0;
  if (DecodeBit(z, coder + kChoice)) {
    at += kMid - kLow, base = 8;
    if (DecodeBit(z, coder + kChoice2)) at = coder + kHigh, bits = 8, base = 16;
  }
  return base + DecodeTree(z, at, bits, false);
}

// A distance less 1: a six-bit slot by length (2, 3, 4, 5 or more); slots 0-3 are the
// distance; from slot 4 on, 2 or 3 then slot / 2 - 1 low bits, from a reverse tree of the
// slot (4-13) or as direct bits and a four-bit reverse tree (14-63).
uint32_t DecodeDistance(Lzma& z, unsigned length) {
  const unsigned slot = DecodeTree(z, kDistanceSlot + (length < 3 ? length : 3) * 64, 6, false);
  if (slot < 4) return slot;
  unsigned low_bits = (slot >> 1) - 1;
  uint32_t distance = (2u | (slot & 1)) << low_bits;
  unsigned at = kDistanceSpecial + distance - slot;
  if (slot >= 14) {
    distance += DecodeDirectBits(z, low_bits - 4) << 4;
    at = kDistanceAlign, low_bits = 4;
  }
  return distance + DecodeTree(z, at, low_bits, true);
}

// A literal in the context of its position's low lp bits and the last byte's high lc bits:
// eight bits, most significant first, through the context's tree; after a match each bit is
// first predicted by the byte at rep0, in trees of their own (0x100 + node for a predicted 0,
// 0x200 + node for a 1), until one bit differs.
void DecodeLiteral(Lzma& z) {
  const unsigned produced = z.produced;
  const unsigned previous = produced ? z.out[produced - 1] : 0;
  uint16_t* const tree = z.literals + kLzmaLiteralCoder * (((produced & z.lp_mask) << z.lc) +
                                                           (previous >> (8 - z.lc)));
  unsigned match_byte = 0, matching = 0, node = 1;
  if (z.state >= kFirstMatchState) match_byte = z.out[produced - z.reps[0] - 1], matching = 0x100;
  while (node < 0x100) {
    match_byte <<= 1;
    const unsigned predicted = match_byte & matching;
    const unsigned bit = DecodeProbability(z, tree[matching + predicted + node]);
    node = node * 2 + bit;
    if (bit != predicted >> 8) matching = 0;
  }
  z.out[z.produced++] = static_cast<uint8_t>(node);
  z.state = z.state < 4 ? 0 : z.state < 10 ? z.state - 3 : z.state - 6;
}

// A match or a repeat, after an IsMatch bit 1: its length and distance (rep0), the new state.
// Returns the length, 1 for a short repeat (one byte at rep0).
unsigned DecodeMatch(Lzma& z, unsigned pos_state) {
  const bool after_match = z.state >= kFirstMatchState;
  uint32_t* reps = z.reps;
  // The IsRep bit, then the G0, G1 and G2 bits (their rows follow it 12 apart) until a 0:
  // kind 0 a match, 1-4 a repeat of rep0-rep3.
  unsigned kind = 0;
  while (kind < 4 && DecodeBit(z, kIsRep + kind * kStatesCount + z.state)) ++kind;
  unsigned length = 0;
  uint32_t distance;
  unsigned index = 3;  // a match moves every distance one place back
  if (kind != 0) {
    index = kind - 1;
    if (index == 0 && !DecodeBit(z, kIsRep0Long + (z.state << 4) + pos_state)) length = 1;
    distance = reps[index];
    z.state = after_match ? 11 : length ? 9 : 8;
    if (!length) length = kShortestMatch + DecodeLength(z, kRepLength, pos_state);
  } else {
    length = DecodeLength(z, kMatchLength, pos_state);
    distance = DecodeDistance(z, length);
    length += kShortestMatch;
    z.state = after_match ? 10 : 7;
  }
  // Each by hand: a loop here becomes a call of memmove, which moves backwards slowly.
  if (index >= 3) reps[3] = reps[2];
  if (index >= 2) reps[2] = reps[1];
  if (index >= 1) reps[1] = reps[0];
  reps[0] = distance;
  return length;
}

// The LZ loop: items until the target is produced; a match must lie inside the output.
// Distances are kept less 1, as coded; the end marker's (2^32 - 1) passes every one produced.
int DecodeItems(Lzma& z, unsigned target) {
  while (z.produced < target && !z.overrun) {
    const unsigned pos_state = z.produced & z.pb_mask;
    if (!DecodeBit(z, kIsMatch + (z.state << 4) + pos_state)) {
      DecodeLiteral(z);
      continue;
    }
    const unsigned length = DecodeMatch(z, pos_state);
    const uint32_t distance = z.reps[0];
    if (distance >= z.produced || length > target - z.produced) return DECODE_CORRUPT;
    CopyMatch(z.out, z.produced, distance + 1, length);
    z.produced += length;
  }
  return z.overrun ? DECODE_CORRUPT : static_cast<int>(z.produced);
}

// lc, lp and pb of a properties byte (pb x 5 + lp) x 9 + lc; returns lc + lp, or 0x100 when
// the properties are not accepted (pb above 4, lc + lp above 3).
unsigned ContextBits(unsigned properties, unsigned& lc, unsigned& lp, unsigned& pb) {
  const unsigned rest = properties / 9;
  lc = properties - rest * 9, pb = rest / 5, lp = rest - pb * 5;
  return pb > 4 || lc + lp > kLzmaMaxContextBits ? 0x100 : lc + lp;
}

}  // namespace

unsigned LzmaWorkAreaNeed(unsigned properties) {
  unsigned lc, lp, pb;
  const unsigned bits = ContextBits(properties, lc, lp, pb);
  return bits > kLzmaMaxContextBits ? 0
                                    : 2 * (kLzmaBaseProbabilities + (kLzmaLiteralCoder << bits));
}

namespace {

// The probabilities set to one half, the four code bytes read, the items decoded.
int Decode(Lzma& z, unsigned literal_words, uint16_t expanded_length) {
  for (unsigned i = 0; i < kLiteral; ++i) z.p[i] = kHalfProbability;
  for (unsigned i = 0; i < literal_words; ++i) z.literals[i] = kHalfProbability;
  // The other four initial bytes: the code, most significant first, in a range of 2^32 - 1.
  for (int i = 0; i < 4; ++i) z.code = (z.code << 8) | z.input[z.position++];
  z.range = 0xFFFFFFFFu;
  return DecodeItems(z, expanded_length);
}

// Decode with the literals' probabilities on the stack, the largest they take.
[[gnu::noinline]] int DecodeStackLiterals(Lzma& z, unsigned literal_words,
                                          uint16_t expanded_length) {
  uint16_t literals[kLzmaLiteralCoder << kLzmaMaxContextBits];
  z.literals = literals;
  return Decode(z, literal_words, expanded_length);
}

}  // namespace

int DecodeLzma(uint8_t* output, uint16_t capacity, InputBytes stream, uint16_t length,
               void* work_area, uint16_t work_size, uint16_t expanded_length) {
  unsigned lc, lp, pb;
  const unsigned bits = ContextBits(length > 0 ? stream[0] : 0, lc, lp, pb);
  if (bits > kLzmaMaxContextBits) return DECODE_UNKNOWN_METHOD;
  const unsigned literal_words = kLzmaLiteralCoder << bits;
  if (work_size < kLzmaLeastWorkArea) return DECODE_WORK_TOO_SMALL;
  // Five initial bytes after the properties; the first is the encoder's carry byte, always 0.
  if (expanded_length > capacity || length < 6 || stream[1] != 0) return DECODE_CORRUPT;
  Lzma z{};
  z.input = stream, z.length = length, z.position = 2;
  z.p = static_cast<uint16_t*>(work_area), z.out = output;
  z.lc = lc, z.lp_mask = (1u << lp) - 1, z.pb_mask = (1u << pb) - 1;
  if (work_size < 2 * (kLiteral + literal_words)) {
    return DecodeStackLiterals(z, literal_words, expanded_length);
  }
  z.literals = z.p + kLiteral;
  return Decode(z, literal_words, expanded_length);
}

}  // namespace vyn::codec
