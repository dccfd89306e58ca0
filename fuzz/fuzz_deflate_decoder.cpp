// libFuzzer target for the deflate method, checked against zlib's raw inflate. Input:
//
//   bytes 0-1  output capacity, little-endian (the output buffer has exactly this size)
//   bytes 2-   a raw deflate stream, passed as the block 02 and the stream, in a buffer of
//              exactly its length so that AddressSanitizer reports any read past it
//
// Both decoders get the same room; they must agree on whether the stream decodes to its end
// within it and, when it does, on every byte.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/block_format.h"

namespace {

constexpr size_t kCallBytes = 2;

// zlib's verdict: the bytes of a stream that ends within `capacity`, or -1. The buffer has a
// byte more than the room given, so that no room is still a buffer (zlib refuses a null one).
int Inflate(const uint8_t* stream, size_t length, uint16_t capacity, std::vector<uint8_t>& out) {
  out.assign(capacity + 1u, 0);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) abort();
  z.next_in = const_cast<Bytef*>(stream);
  z.avail_in = static_cast<uInt>(length);
  z.next_out = out.data();
  z.avail_out = capacity;
  const int status = inflate(&z, Z_FINISH);
  const int produced = status == Z_STREAM_END ? static_cast<int>(z.total_out) : -1;
  inflateEnd(&z);
  return produced;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vyn::codec;
  if (size < kCallBytes || size - kCallBytes + 1 > kMaxInputLength) return 0;
  const uint16_t capacity = static_cast<uint16_t>(data[0] | (data[1] << 8));
  std::vector<uint8_t> block{kDeflateMethodByte};
  block.insert(block.end(), data + kCallBytes, data + size);
  std::vector<uint8_t> output(capacity);
  static std::vector<uint16_t> work(kWorkAreaSize / 2);
  const int result =
      BlockDecoder(output.data(), capacity, block.data(), static_cast<uint16_t>(block.size()),
                   work.data(), static_cast<uint16_t>(kWorkAreaSize));
  if (result > static_cast<int>(capacity) || (result < 0 && result != DECODE_CORRUPT)) abort();
  std::vector<uint8_t> theirs;
  const int expected = Inflate(data + kCallBytes, size - kCallBytes, capacity, theirs);
  if ((result < 0) != (expected < 0)) abort();
  if (result >= 0 && (result != expected ||
                      !std::equal(output.begin(), output.begin() + result, theirs.begin()))) {
    abort();
  }
  return 0;
}
