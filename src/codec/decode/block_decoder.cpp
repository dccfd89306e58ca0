// BlockDecoder: the entry checks, in their order (method code, work area size, input
// length), then dispatch on the method code to the method's decoder. The work area is
// taken as up to three FrequencyModel records of 16-bit words, so it must be aligned for
// 16-bit words (any allocator's memory is).
#include "codec/block_format.h"
#include "codec/decode/method_decoders.h"

namespace vyn::codec {
namespace {

inline constexpr unsigned kMethodCodeMask = 7;
inline constexpr unsigned kFirstMethodCode = 4;

enum Method : unsigned { kPlain = 0, kRankList = 1, kModelled = 2, kModelledLiterals = 3 };

}  // namespace

int BlockDecoder(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t input_length,
                 void* work_area, uint16_t work_size) {
  // With no input there is no first byte to take the method code from.
  if (input_length == 0) return DECODE_CORRUPT;
  const unsigned method_code = input[0] & kMethodCodeMask;
  if (method_code < kFirstMethodCode) return DECODE_UNKNOWN_METHOD;
  if (work_size < kWorkAreaSize) return DECODE_WORK_TOO_SMALL;
  if (input_length > kMaxInputLength) return DECODE_INPUT_TOO_LONG;
  BitReader reader = MakeBitReader(input, input_length);
  auto* models = static_cast<FrequencyModel*>(work_area);
  switch (method_code - kFirstMethodCode) {
    case kPlain:
      return DecodePlain(output, capacity, reader);
    case kRankList:
      return DecodeRankList(output, capacity, reader, models);
    default:
      return DecodeModelled(output, capacity, reader, models, method_code - kFirstMethodCode);
  }
}

}  // namespace vyn::codec
