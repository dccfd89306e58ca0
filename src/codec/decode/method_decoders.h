// The method decoders behind BlockDecoder. Each takes the output buffer and its
// capacity and the BitReader standing at bit 3 of the first byte, and returns the
// number of bytes produced or DECODE_CORRUPT.
//
//   method 0  DecodePlain      gamma lengths and distance high bytes, plain literals
//   method 1  DecodeRankList   gamma positions in a rank list of lengths
//   method 2  DecodeModelled   length and distance models, plain literals
//   method 3  DecodeModelled   length, distance and literal models
#pragma once

#include <cstdint>

#include "codec/bit_reader.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

inline constexpr int kModelRecords = 3;  // records of the work area, one after the other

int DecodePlain(uint8_t* output, uint16_t capacity, BitReader& reader);
int DecodeRankList(uint8_t* output, uint16_t capacity, BitReader& reader,
                   FrequencyModel* work_area);
// `method` is 2 or 3.
int DecodeModelled(uint8_t* output, uint16_t capacity, BitReader& reader, FrequencyModel* work_area,
                   unsigned method);

}  // namespace vyn::codec
