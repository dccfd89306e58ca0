// Round-trip fuzz target: any data through the encoder and back through BlockDecoder must
// give the data again, for every method and level. The first input byte chooses them:
//
//   bits 0-2  method: 0-3, or 4-7 for the smallest of the four (through StoreBlock)
//   bits 3-4  level: 0 fast, 1 default, 2 and 3 max
//
// The rest, up to 32768 bytes, is the block. Any difference aborts. Seeds, the longer
// run and the coverage command: fuzz/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"

namespace {

using vyn::codec::EncodeLevel;

constexpr unsigned kMethodMask = 7;
constexpr unsigned kLevelShift = 3;
constexpr unsigned kLevelMask = 3;
constexpr unsigned kMethodCount = 4;

EncodeLevel LevelOf(uint8_t choice) {
  switch ((choice >> kLevelShift) & kLevelMask) {
    case 0:
      return EncodeLevel::kFast;
    case 1:
      return EncodeLevel::kDefault;
    default:
      return EncodeLevel::kMax;
  }
}

// Decodes `block` with the capacity that file extraction passes and with the exact length.
void CheckDecodes(const std::vector<uint8_t>& block, const uint8_t* data, size_t length) {
  static std::vector<uint16_t> work(vyn::codec::kWorkAreaSize / 2);
  static std::vector<uint8_t> output(vyn::codec::kBlockSize);
  for (const size_t capacity : {size_t{vyn::codec::kBlockSize}, length}) {
    const int produced = vyn::codec::BlockDecoder(output.data(), static_cast<uint16_t>(capacity),
                                                  block.data(), static_cast<uint16_t>(block.size()),
                                                  work.data(), vyn::codec::kWorkAreaSize);
    if (produced != static_cast<int>(length)) std::abort();
    if (std::memcmp(output.data(), data, length) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 2) return 0;
  static auto state = vyn::codec::MakeEncoderState();
  const uint8_t choice = input[0];
  const uint8_t* data = input + 1;
  const size_t length = std::min<size_t>(size - 1, vyn::codec::kBlockSize);
  const unsigned method = choice & kMethodMask;
  std::vector<uint8_t> block;
  if (method < kMethodCount) {
    vyn::codec::EncodeBlock(*state, data, length, static_cast<int>(method), LevelOf(choice), block);
    CheckDecodes(block, data, length);
    return 0;
  }
  const bool raw =
      vyn::codec::StoreBlock(*state, data, length, vyn::codec::kMethodAuto, LevelOf(choice), block);
  if (raw) {
    if (block.size() != length || std::memcmp(block.data(), data, length) != 0) std::abort();
  } else {
    if (block.size() >= length) std::abort();
    CheckDecodes(block, data, length);
  }
  return 0;
}
