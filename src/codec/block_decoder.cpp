// BlockDecoder: the entry checks, in their order (method code, work area size, input
// length), then dispatch on the method code.
#include "codec/block_format.h"

namespace vyn::codec {

int BlockDecoder(uint8_t* output, uint16_t capacity, const uint8_t* input, uint16_t input_length,
                 void* work_area, uint16_t work_size) {
  (void)output;
  (void)capacity;
  (void)work_area;
  // With no input there is no first byte to take the method code from.
  if (input_length == 0) return DECODE_CORRUPT;
  const unsigned method_code = input[0] & 7u;
  if (method_code < 4) return DECODE_UNKNOWN_METHOD;
  if (work_size < kWorkAreaSize) return DECODE_WORK_TOO_SMALL;
  if (input_length > kMaxInputLength) return DECODE_INPUT_TOO_LONG;
  // The method decoders are not built yet.
  return DECODE_UNKNOWN_METHOD;
}

}  // namespace vyn::codec
