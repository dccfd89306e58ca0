// The compressed block format and its entry, BlockDecoder.
//
//   byte 0, bits 0-2   method code: 4, 5, 6, 7 select the classic methods 0, 1, 2, 3
//   byte 0 = 0x03      the LZMA method: byte 1 its properties, from byte 2 a range-coded stream
//   byte 0, bit 3 ...  the method's bit stream, least significant bit first in each byte,
//                      a sequence of literals and matches closed by the method's end code
//   byte 0 = 0x02      the deflate method: from byte 1 a raw deflate stream
//   any other byte 0   not decodable (method codes 0-3 with any other bits)
//
// The decoder prints nothing and allocates nothing: buffers in, a result code out.
#pragma once

#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::codec {

inline constexpr uint32_t kBlockSize = 32768;           // largest expanded length of a block
inline constexpr uint32_t kInputBufferSize = 33068;     // largest stored length of a block
inline constexpr uint32_t kClassicWorkAreaSize = 7168;  // the entry's least work area
inline constexpr uint32_t kWorkAreaSize = 15980;    // what every method needs: LZMA's probabilities
inline constexpr uint32_t kMaxInputLength = 65000;  // longest input the entry accepts

// What the decoder uses besides the output and the input:
//   work area   the caller's, kWorkAreaSize bytes: up to three FrequencyModel records of
//               2,066 bytes, one after the other (method 1 its rank list in the first;
//               methods 2 and 3 the length, distance and literal models)
//   stack       methods 2 and 3, kModelSlotsSize bytes: for each of the three models its
//               count sums while adaptive and the lookup table it gets when it freezes
//               (ModelSlot, decode_modelled.cpp), 3,680 bytes each. They are the deepest
//               stack use of the DOS stub, which reserves 16 KB of stack.
inline constexpr uint32_t kModelSlotsSize = 11040;

// Byte 0 of a block of a method that takes the whole byte for its code.
inline constexpr uint8_t kDeflateMethodByte = 0x02;

// Result codes. Zero or more is the number of bytes produced.
inline constexpr int DECODE_CORRUPT = -1;
inline constexpr int DECODE_UNKNOWN_METHOD = -2;
inline constexpr int DECODE_INPUT_TOO_LONG = -3;
inline constexpr int DECODE_WORK_TOO_SMALL = -4;

// Expands one compressed block. Writes at most `capacity` bytes of `output` and the
// work area; never reads outside input[0, input_length). Returns the number of bytes
// produced (0 to capacity) or a negative result code. The result is an int rather than
// a 16-bit word so that a full 32768-byte block is a plain positive count.
// A method without an end code (LZMA) decodes exactly `expanded_length` bytes, which must
// not exceed the capacity; the other methods decode to their end code and ignore it.
int BlockDecoder(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                 void* work_area, uint16_t work_size, uint16_t expanded_length);
// The same with the expanded length taken to be the capacity.
int BlockDecoder(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                 void* work_area, uint16_t work_size);

}  // namespace vyn::codec
