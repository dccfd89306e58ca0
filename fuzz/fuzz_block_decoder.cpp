// libFuzzer target for BlockDecoder. The first four bytes choose the call:
//
//   bytes 0-1  output capacity, little-endian (the output buffer has exactly this size)
//   bytes 2-3  work area size, little-endian; a size that is not a multiple of 4 is
//              taken as 7168, so that most inputs reach the decoders
//   bytes 4-   the compressed block, copied into a buffer of exactly its length so that
//              AddressSanitizer reports any read past it
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/block_format.h"

namespace {

constexpr size_t kCallBytes = 4;

uint16_t Word(const uint8_t* data) {
  return static_cast<uint16_t>(data[0] | (data[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vyn::codec;
  if (size < kCallBytes) return 0;
  const uint16_t capacity = Word(data);
  uint16_t work_size = Word(data + 2);
  if ((work_size & 3) != 0) work_size = static_cast<uint16_t>(kWorkAreaSize);
  const size_t length = size - kCallBytes;
  if (length > UINT16_MAX) return 0;
  std::vector<uint8_t> input(data + kCallBytes, data + size);
  std::vector<uint8_t> output(capacity);
  std::vector<uint16_t> work((work_size + 1u) / 2);
  const int result = BlockDecoder(output.data(), capacity, input.empty() ? nullptr : input.data(),
                                  static_cast<uint16_t>(length), work.data(), work_size);
  if (result > static_cast<int>(capacity) || result < DECODE_WORK_TOO_SMALL) abort();
  return 0;
}
