// BlockDecoder: the entry checks, in their order (method code, work area size, input
// length), then dispatch to the method's decoder. A first byte whose low three bits are 4-7
// selects a classic method; a first byte that equals a row of kWholeByteMethods selects
// that method, whose stream starts at byte 1. The work area is taken as up to three
// FrequencyModel records of 16-bit words, so it must be aligned for 16-bit words (any
// allocator's memory is).
#include "codec/block_format.h"
#include "codec/decode/deflate_decoder.h"
#include "codec/decode/lzma_decoder.h"
#include "codec/decode/method_decoders.h"

namespace vyn::codec {
namespace {

inline constexpr unsigned kMethodCodeMask = 7;
inline constexpr unsigned kFirstMethodCode = 4;

enum Method : unsigned { kPlain = 0, kRankList = 1, kModelled = 2, kModelledLiterals = 3 };

int DecodeClassic(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                  void* work_area, unsigned method) {
  BitReader reader = MakeBitReader(input, input_length);
  auto* models = static_cast<FrequencyModel*>(work_area);
  switch (method) {
    case kPlain:
      return DecodePlain(output, capacity, reader);
    case kRankList:
      return DecodeRankList(output, capacity, reader, models);
    default:
      return DecodeModelled(output, capacity, reader, models, method);
  }
}

// The methods whose code is the whole first byte: the stream from byte 1 on, its length, the
// work area of at least `work_size` bytes (0: the method checks its need itself, after its
// own parameters), the expanded length (for a method without an end code).
struct WholeByteMethod {
  uint8_t first_byte;
  uint16_t work_size;
  int (*decode)(uint8_t* output, uint16_t capacity, InputBytes stream, uint16_t length,
                void* work_area, uint16_t work_size, uint16_t expanded_length);
};

int Deflate(uint8_t* output, uint16_t capacity, InputBytes stream, uint16_t length, void* work_area,
            uint16_t, uint16_t) {
  return DecodeDeflate(output, capacity, stream, length, work_area);
}

constexpr WholeByteMethod kWholeByteMethods[] = {
    {kDeflateMethodByte, kDeflateWorkSize, Deflate},
    {kLzmaMethodByte, 0, DecodeLzma},
};

}  // namespace

int BlockDecoder(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                 void* work_area, uint16_t work_size, uint16_t expanded_length) {
  // With no input there is no first byte to take the method code from.
  if (input_length == 0) return DECODE_CORRUPT;
  const unsigned method_code = input[0] & kMethodCodeMask;
  if (method_code < kFirstMethodCode) {
    for (const WholeByteMethod& m : kWholeByteMethods) {
      if (input[0] != m.first_byte) continue;
      if (work_size < m.work_size) return DECODE_WORK_TOO_SMALL;
      if (input_length > kMaxInputLength) return DECODE_INPUT_TOO_LONG;
      return m.decode(output, capacity, input + 1, static_cast<uint16_t>(input_length - 1),
                      work_area, work_size, expanded_length);
    }
    return DECODE_UNKNOWN_METHOD;
  }
  if (work_size < kClassicWorkAreaSize) return DECODE_WORK_TOO_SMALL;
  if (input_length > kMaxInputLength) return DECODE_INPUT_TOO_LONG;
  return DecodeClassic(output, capacity, input, input_length, work_area,
                       method_code - kFirstMethodCode);
}

int BlockDecoder(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                 void* work_area, uint16_t work_size) {
  return BlockDecoder(output, capacity, input, input_length, work_area, work_size, capacity);
}

}  // namespace vyn::codec
