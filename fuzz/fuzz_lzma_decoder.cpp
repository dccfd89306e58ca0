// libFuzzer target for the LZMA method, checked against liblzma's raw decoder on every input:
//
//   bytes 0-1  the expanded length, little-endian, taken modulo 32769
//   bytes 2-   the block after its byte 0x03 (the properties, then the stream), copied with
//              0x03 in front into a buffer of exactly the block's length, so that
//              AddressSanitizer reports any read past it
//
// The two decoders must agree by the rule of tests/codec/liblzma_reference.h; a disagreement,
// a result out of range or a fault of the sanitizers aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/block_format.h"
#include "codec/decode/lzma_decoder.h"
#include "liblzma_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vyn::codec;
  if (size < 2 || size - 2 >= kMaxInputLength) return 0;
  const size_t expanded = (data[0] | (data[1] << 8)) % (kBlockSize + 1);
  std::vector<uint8_t> block = {kLzmaMethodByte};
  block.insert(block.end(), data + 2, data + size);
  const testing::OwnResult own = testing::OwnDecode(block, expanded);
  if (own.result > static_cast<int>(expanded) || own.result < DECODE_WORK_TOO_SMALL) abort();
  if (testing::Compare(block, expanded) == testing::Agreement::kDisagree) abort();
  return 0;
}
