// The LZMA block method's encoder: each trial runs liblzma's raw LZMA1 encoder (the variant
// with a known size, no end marker) over the block; the smallest result is kept. One encoder
// per thread is kept and re-initialised, so its match finder's memory is reused.
#include "codec/encode/lzma_block.h"

#include <lzma.h>

#include <array>

#include "codec/decode/lzma_decoder.h"

namespace vyn::codec {
namespace {

inline constexpr uint32_t kDictionarySize = 64 * 1024;
static_assert(kLzmaMaxWork == kLzmaMaxWorkArea, "the choice's default work area holds every set");

// The trials by level, measured on the Silesia five in 32 KB blocks (zip -9: 17.3 MB):
//   fast     lc/lp/pb 3/0/0 at preset 1                 16,881,946 bytes
//   default  3/0/0 at preset 6 (the best single set)    15,282,576 bytes, 1 trial
//   max      six sets at presets 4, 6 and 6e per block  15,196,006 bytes, 18 trials
// The six sets alone at preset 6 give 15,234,477 (6 trials). Presets 7-9 equal 6 here: they
// differ only in the dictionary, which the block caps. 3/0/0 and 3/0/2 suit text, 0/0/0 and
// 1/0/0 binaries, 0/2/2 32-bit words (x-ray, mr), 2/0/0 text with mixed bytes.
constexpr LzmaProperties kSixSets[] = {{3, 0, 2}, {3, 0, 0}, {0, 0, 0},
                                       {1, 0, 0}, {0, 2, 2}, {2, 0, 0}};
constexpr LzmaTrial kFastTrials[] = {{{3, 0, 0}, 1}};
constexpr LzmaTrial kDefaultTrials[] = {{{3, 0, 0}, 6}};
constexpr auto kMaxTrials = [] {
  std::array<LzmaTrial, 18> trials{};
  const uint32_t presets[] = {6, 6 | kLzmaPresetExtreme, 4};
  for (size_t p = 0; p < 3; ++p) {
    for (size_t s = 0; s < 6; ++s) trials[p * 6 + s] = {kSixSets[s], presets[p]};
  }
  return trials;
}();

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

LzmaTrial FitToWorkArea(LzmaTrial trial, unsigned work_area) {
  LzmaProperties& p = trial.properties;
  while (LzmaWorkAreaNeed(LzmaPropertiesByte(p)) > work_area && p.lc + p.lp > 0) {
    if (p.lc > 0) {
      --p.lc;
    } else {
      --p.lp;
    }
  }
  return trial;
}

void EncodeLzmaBlock(const uint8_t* data, size_t length, EncodeLevel level,
                     const MethodChoice& choice, std::vector<uint8_t>& out) {
  std::vector<uint8_t> trial_out;
  out.clear();
  for (const LzmaTrial& trial : LzmaTrialsOf(level)) {
    if (!EncodeLzmaTrial(data, length, FitToWorkArea(trial, choice.work_area), trial_out)) {
      continue;
    }
    if (out.empty() || trial_out.size() < out.size()) out.swap(trial_out);
  }
}

}  // namespace vyn::codec
