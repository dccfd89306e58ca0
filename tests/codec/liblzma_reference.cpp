// liblzma's raw decoder as the LZMA method's reference, and the comparison rule.
#include "liblzma_reference.h"

#include <lzma.h>

#include "codec/block_format.h"

namespace vyn::codec::testing {

ReferenceResult LibLzmaDecode(const std::vector<uint8_t>& block, size_t expanded) {
  ReferenceResult r;
  if (block.size() < 2) return r;
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, 0)) return r;
  const unsigned p = block[1];
  if (p >= 225) return r;
  options.lc = p % 9;
  options.lp = p / 9 % 5;
  options.pb = p / 45;
  options.dict_size = 64 * 1024;
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(options, expanded);
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&s, filters) != LZMA_OK) return r;
  r.output.assign(expanded, 0);
  s.next_in = block.data() + 2;
  s.avail_in = block.size() - 2;
  s.next_out = r.output.data();
  s.avail_out = expanded;
  const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
  r.ok = ret == LZMA_STREAM_END && s.total_out == expanded;
  r.output.resize(s.total_out);
  lzma_end(&s);
  return r;
}

OwnResult OwnDecode(const std::vector<uint8_t>& block, size_t expanded, uint16_t work_size) {
  static thread_local std::vector<uint16_t> work(kWorkAreaSize / 2);
  OwnResult r;
  r.output.assign(kBlockSize, 0);
  r.result = BlockDecoder(r.output.data(), static_cast<uint16_t>(kBlockSize), block.data(),
                          static_cast<uint16_t>(block.size()), work.data(), work_size,
                          static_cast<uint16_t>(expanded));
  r.output.resize(r.result > 0 ? static_cast<size_t>(r.result) : 0);
  return r;
}

Agreement Compare(const std::vector<uint8_t>& block, size_t expanded) {
  const OwnResult own = OwnDecode(block, expanded);
  if (own.result == DECODE_UNKNOWN_METHOD) return Agreement::kNotCompared;
  // The literals' probabilities on the stack (the classic work area) decode alike.
  const OwnResult classic = OwnDecode(block, expanded, kClassicWorkAreaSize);
  if (classic.result != own.result || classic.output != own.output) return Agreement::kDisagree;
  const ReferenceResult ref = LibLzmaDecode(block, expanded);
  const bool own_ok = own.result == static_cast<int>(expanded);
  if (own_ok && ref.ok)
    return own.output == ref.output ? Agreement::kBothAccept : Agreement::kDisagree;
  if (!own_ok && !ref.ok) return Agreement::kBothReject;
  if (own_ok) return ref.output == own.output ? Agreement::kOnlyOursAccepts : Agreement::kDisagree;
  std::vector<uint8_t> padded = block;
  padded.resize(block.size() + 8, 0);
  const OwnResult again = OwnDecode(padded, expanded);
  const bool same = again.result == static_cast<int>(expanded) && again.output == ref.output;
  return same ? Agreement::kOnlyLiblzmaAccepts : Agreement::kDisagree;
}

}  // namespace vyn::codec::testing
