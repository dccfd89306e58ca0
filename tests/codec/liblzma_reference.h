// liblzma's raw LZMA1 decoder (the variant with a known size, an end marker allowed right
// after it) as the independent reference for the LZMA method's decoder, and the rule by
// which the two must agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/block_format.h"

namespace vyn::codec::testing {

struct ReferenceResult {
  bool ok = false;              // the stream ended after exactly `expanded` bytes
  std::vector<uint8_t> output;  // what liblzma produced, also when it failed
};

// Decodes an LZMA block (0x03, properties, stream) to `expanded` bytes with liblzma.
ReferenceResult LibLzmaDecode(const std::vector<uint8_t>& block, size_t expanded);

// The decoder under test through BlockDecoder: its result and the bytes it produced, with
// every probability in the work area (its largest size), or with a smaller one.
struct OwnResult {
  int result = 0;
  std::vector<uint8_t> output;
};
OwnResult OwnDecode(const std::vector<uint8_t>& block, size_t expanded,
                    uint16_t work_size = kWorkAreaSize);

// The comparison rule. Returns "" when the two agree, else what differs (ours must also
// give the same result and bytes with the classic work area, the literals' probabilities
// then on its stack):
//  - both accept: the outputs are equal;
//  - both reject: they agree (the reasons are not compared);
//  - only ours accepts: liblzma must have produced the same `expanded` bytes and failed only
//    at the stream's end (it checks that the flush leaves the range coder's code at 0, and it
//    rejects an end marker not right after the size; we ignore what follows the last symbol);
//  - only liblzma accepts: ours must decode the same bytes once zero bytes are appended
//    (liblzma's last normalisation may take a byte the stream does not have; ours calls a
//    stream that needs a byte past its end corrupt);
//  - ours refuses the properties (lc + lp = 4, which liblzma takes): not compared.
enum class Agreement {
  kBothAccept,
  kBothReject,
  kOnlyOursAccepts,
  kOnlyLiblzmaAccepts,
  kNotCompared,
  kDisagree
};
Agreement Compare(const std::vector<uint8_t>& block, size_t expanded);

}  // namespace vyn::codec::testing
