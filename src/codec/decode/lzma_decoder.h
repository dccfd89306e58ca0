// The LZMA block method (byte 0 exactly 0x03): a range-coded LZ77 stream of binary
// context models, the block's own output its only dictionary.
//
//   byte 0      0x03
//   byte 1      properties (pb x 5 + lp) x 9 + lc, accepted when pb <= 4 and lc + lp <= 3
//   byte 2 ...  the range decoder's five initial bytes (the first is 0), then the symbols
//
// The stream carries no length: it is decoded until the block's expanded length is produced,
// and what follows the last symbol (an end marker, the encoder's flush) is never read.
#pragma once

#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::codec {

inline constexpr uint8_t kLzmaMethodByte = 0x03;
inline constexpr unsigned kLzmaBaseProbabilities = 1846;  // every model but the literals'
inline constexpr unsigned kLzmaLiteralCoder = 0x300;      // probabilities of one literal context
inline constexpr unsigned kLzmaMaxContextBits = 3;        // lc + lp at most
inline constexpr unsigned kLzmaMaxWorkArea =
    2 * (kLzmaBaseProbabilities + (kLzmaLiteralCoder << kLzmaMaxContextBits));  // 15,980 bytes

// The work area that holds every probability of a properties byte, or 0 when the decoder
// does not accept it. A smaller one of at least kLzmaLeastWorkArea holds all but the
// literals', which the decoder then keeps on its stack (12,288 bytes, the most they take).
unsigned LzmaWorkAreaNeed(unsigned properties);
inline constexpr unsigned kLzmaLeastWorkArea = 2 * kLzmaBaseProbabilities;  // 3,692 bytes

// Expands an LZMA block's stream (from byte 1: the properties, then the range-coded
// stream) to `expanded_length` bytes; the entry has checked the input length. Checks the
// properties (unknown method) and the work area (too small: below kLzmaLeastWorkArea) first.
// Returns expanded_length or DECODE_CORRUPT: the expanded length passes the capacity, the stream
// needs a byte past `length`, a distance reaches before the block or a match passes its end.
int DecodeLzma(uint8_t* output, uint16_t capacity, InputBytes stream, uint16_t length,
               void* work_area, uint16_t work_size, uint16_t expanded_length);

}  // namespace vyn::codec
