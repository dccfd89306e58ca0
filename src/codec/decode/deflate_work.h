// What the deflate decoder's two files share: the work area's layout (the Huffman codes'
// tables and the code lengths), the bit buffer, the canonical walk of a long code, and the
// decoding of one Huffman block (deflate_huffman_block.cpp, built for speed; the rest of
// the decoder, in deflate_decoder.cpp, is built for size).
#pragma once

#include <cstdint>

#include "codec/block_format.h"
#include "codec/decode/deflate_decoder.h"

namespace vyn::codec::deflate {

inline constexpr unsigned kMaxCodeLength = 15;
inline constexpr unsigned kLitLenSymbols =
    288;  // 0-255 literals, 256 end of block, 257-285 lengths
inline constexpr unsigned kDistanceSymbols =
    32;                                        // 0-29 distances; 30 and 31 only fill the fixed code
inline constexpr unsigned kLitLenCodes = 286;  // most a dynamic header may declare
inline constexpr unsigned kDistanceCodes = 30;
inline constexpr unsigned kCodeLengthSymbols = 19;
inline constexpr unsigned kLitLenBits = 10;  // first-level table sizes, in index bits
inline constexpr unsigned kDistanceBits = 8;
inline constexpr unsigned kCodeLengthBits = 7;  // the longest code-length code: one table, no walk
inline constexpr unsigned kEndOfBlock = 256;
inline constexpr unsigned kLongestLengthSymbol = 28;  // length symbol 285: 258, no extra bits
inline constexpr unsigned kInvalid = 0xFFF;  // what a bit string that is no code decodes to
inline constexpr unsigned kEntryLengthBits = 4;
// The table entry of a bit string that starts a code longer than the table's bits (or no
// code): above every entry of a symbol, so one comparison tells a literal from the rest.
inline constexpr unsigned kLongCode = kInvalid << kEntryLengthBits;
inline constexpr unsigned kFirstLengthEntry = kEndOfBlock << kEntryLengthBits;

// One Huffman code: counts[n] codes of n bits, the symbols in code order, the first-level table
// (kLongCode where the walk of a longer code must decide).
struct HuffmanCode {
  uint16_t counts[kMaxCodeLength + 1];
  uint16_t symbols[kLitLenSymbols];
  uint16_t table[1u << kLitLenBits];
  uint16_t bits;
};

struct DeflateWork {
  HuffmanCode litlen;
  HuffmanCode distance;  // also the code-length code while a dynamic header is read
  uint8_t lengths[kLitLenSymbols + kDistanceSymbols];
};
static_assert(sizeof(DeflateWork) <= kDeflateWorkSize);
static_assert(kDeflateWorkSize <= kWorkAreaSize, "every stub's work area holds the tables");

// The stream's bits, the next one in bit 0 of `buffer`. Bytes past the end load as zero; a
// stream that consumes one of their bits is corrupt (Overran).
struct Bits {
  InputBytes input;
  uint32_t length;
  uint32_t next;  // the next byte to load
  InputWord buffer;
  unsigned count;  // bits in buffer
};

// The code that the bit string `bits` (its first bit in bit 0) starts with, as symbol << 4 |
// length, or 0 when no code of at most `limit` bits does. Canonical codes: the first n bits,
// the first one most significant, are code number (code - first) among the n-bit codes when
// that is below counts[n]; the first n-bit code is twice the number after the last code of
// n - 1 bits.
unsigned Walk(const HuffmanCode& c, uint32_t bits, unsigned limit);

// The symbols of one Huffman block with the codes of `w`, up to its end-of-block symbol,
// appended to output[produced, capacity). False for a corrupt block.
bool DecodeHuffmanBlock(Bits& b, const DeflateWork& w, uint8_t* output, unsigned capacity,
                        unsigned& produced);

}  // namespace vyn::codec::deflate
