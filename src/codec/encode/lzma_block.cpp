// The LZMA block method's encoder: each trial runs liblzma's raw LZMA1 encoder (the variant
// with a known size, no end marker) over the block; the smallest result is kept. One encoder
// per thread is kept and re-initialised, so its match finder's memory is reused.
#include "codec/encode/lzma_block.h"

#include <lzma.h>

#include "codec/decode/lzma_decoder.h"

namespace vyn::codec {
namespace {

inline constexpr uint32_t kDictionarySize = 64 * 1024;

// The trials by level: the default keeps the two sets that win most blocks, max tries all.
// lc/lp/pb: {3,0,2} text and mixed data, {0,0,0} and {1,0,0} binary, {0,2,2} 32-bit words.
constexpr LzmaTrial kFastTrials[] = {{{3, 0, 2}, 6}};
constexpr LzmaTrial kDefaultTrials[] = {{{3, 0, 2}, 6}, {{0, 0, 0}, 6}};
constexpr LzmaTrial kMaxTrials[] = {
    {{3, 0, 2}, 9 | kLzmaPresetExtreme}, {{3, 0, 0}, 9 | kLzmaPresetExtreme},
    {{0, 0, 0}, 9 | kLzmaPresetExtreme}, {{1, 0, 0}, 9 | kLzmaPresetExtreme},
    {{0, 2, 2}, 9 | kLzmaPresetExtreme}, {{2, 0, 0}, 9 | kLzmaPresetExtreme},
};

struct ThreadEncoder {
  lzma_stream stream = LZMA_STREAM_INIT;
  ~ThreadEncoder() { lzma_end(&stream); }
};

}  // namespace

std::span<const LzmaTrial> LzmaTrialsOf(EncodeLevel level) {
  switch (level) {
    case EncodeLevel::kFast:
      return kFastTrials;
    case EncodeLevel::kDefault:
      return kDefaultTrials;
    default:
      return kMaxTrials;
  }
}

bool EncodeLzmaTrial(const uint8_t* data, size_t length, LzmaTrial trial,
                     std::vector<uint8_t>& out) {
  thread_local ThreadEncoder encoder;
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, trial.preset)) return false;
  options.dict_size = kDictionarySize;
  options.lc = trial.properties.lc;
  options.lp = trial.properties.lp;
  options.pb = trial.properties.pb;
  options.ext_flags = 0;  // no end marker: the block header holds the size
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream& s = encoder.stream;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) return false;
  out.assign(2 + length + length / 8 + 64, 0);
  out[0] = kLzmaMethodByte;
  out[1] = LzmaPropertiesByte(trial.properties);
  s.next_in = data;
  s.avail_in = length;
  s.next_out = out.data() + 2;
  s.avail_out = out.size() - 2;
  lzma_ret ret;
  while ((ret = lzma_code(&s, LZMA_FINISH)) == LZMA_OK) {
    const size_t done = out.size() - s.avail_out;
    out.resize(out.size() * 2);
    s.next_out = out.data() + done;
    s.avail_out = out.size() - done;
  }
  out.resize(out.size() - s.avail_out);
  return ret == LZMA_STREAM_END;
}

void EncodeLzmaBlock(const uint8_t* data, size_t length, EncodeLevel level,
                     std::vector<uint8_t>& out) {
  std::vector<uint8_t> trial_out;
  out.clear();
  for (const LzmaTrial& trial : LzmaTrialsOf(level)) {
    if (!EncodeLzmaTrial(data, length, trial, trial_out)) continue;
    if (out.empty() || trial_out.size() < out.size()) out.swap(trial_out);
  }
}

}  // namespace vyn::codec
