// EncodeDeflateBlock through libdeflate: its level 12 (the exhaustive parse) at the default
// and max levels, level 6 at the fast level. Each thread keeps its own compressors, freed
// when the thread ends.
#include "codec/encode/deflate_block.h"

#include <libdeflate.h>

#include <new>

#include "codec/block_format.h"

namespace vyn::codec {
namespace {

constexpr int kFastLevel = 6;
constexpr int kBestLevel = 12;

struct Compressors {
  libdeflate_compressor* fast = nullptr;
  libdeflate_compressor* best = nullptr;
  ~Compressors() {
    if (fast) libdeflate_free_compressor(fast);
    if (best) libdeflate_free_compressor(best);
  }
  libdeflate_compressor* For(EncodeLevel level) {
    libdeflate_compressor*& c = level == EncodeLevel::kFast ? fast : best;
    if (!c) c = libdeflate_alloc_compressor(level == EncodeLevel::kFast ? kFastLevel : kBestLevel);
    if (!c) throw std::bad_alloc();
    return c;
  }
};

}  // namespace

void EncodeDeflateBlock(const uint8_t* data, size_t length, EncodeLevel level, const MethodChoice&,
                        std::vector<uint8_t>& out) {
  thread_local Compressors compressors;
  libdeflate_compressor* c = compressors.For(level);
  out.resize(1 + libdeflate_deflate_compress_bound(c, length));
  out[0] = kDeflateMethodByte;
  out.resize(1 + libdeflate_deflate_compress(c, data, length, out.data() + 1, out.size() - 1));
}

}  // namespace vyn::codec
