// EncoderState: the scratch space that the encoder reuses from block to block, so that a
// block costs no allocation once the first one is done.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/encode/block_encoder.h"
#include "codec/encode/lz_item.h"
#include "codec/encode/match_finder.h"
#include "codec/encode/parsers.h"

namespace vyn::codec {

struct EncoderState {
  MatchFinder finder;
  std::vector<LzItem> items;
  std::vector<uint8_t> candidate;  // a trial block of kMethodAuto
  OptimalScratch optimal;
};

// The parse that EncodeBlock writes for `method` (0 to 3) at `level`; valid until the next
// call with the same state.
std::span<const LzItem> ParseBlock(EncoderState& state, const uint8_t* data, uint32_t length,
                                   int method, EncodeLevel level);

}  // namespace vyn::codec
