// The LZMA block method's encoder (tools only): liblzma's raw LZMA1 encoder with a known size
// and no end marker, one dictionary of 64 KB, the block stored as 0x03, the properties byte
// (pb x 5 + lp) x 9 + lc, then the range-coded stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/encode/block_encoder.h"

namespace vyn::codec {

struct LzmaProperties {
  uint8_t lc;  // literal context: high bits of the byte before
  uint8_t lp;  // literal position: low bits of the position
  uint8_t pb;  // position bits of the match and length models
};

inline constexpr uint8_t LzmaPropertiesByte(LzmaProperties p) {
  return static_cast<uint8_t>((p.pb * 5 + p.lp) * 9 + p.lc);
}

inline constexpr uint32_t kLzmaPresetExtreme = 0x80000000u;  // liblzma's "e" flag

// One way of coding a block: a property set and a liblzma preset (0-9, | kLzmaPresetExtreme).
struct LzmaTrial {
  LzmaProperties properties;
  uint32_t preset;
};

// The trials of a level, the most fruitful first.
std::span<const LzmaTrial> LzmaTrialsOf(EncodeLevel level);

// The block (1 to 32768 bytes) coded with one trial into `out` (cleared first): 0x03, the
// properties byte, the stream. Returns false only when liblzma fails (out of memory).
bool EncodeLzmaTrial(const uint8_t* data, size_t length, LzmaTrial trial,
                     std::vector<uint8_t>& out);

// A trial whose probabilities need more than `work_area` bytes, with its context bits cut
// to fit (lc first, then lp): 3/0/0 becomes 1/0/0 in the DOS stub's 7,168 bytes.
LzmaTrial FitToWorkArea(LzmaTrial trial, unsigned work_area);

// The method table's entry: the smallest of the level's trials, fitted to the work area the
// stub supplies, into `out`.
void EncodeLzmaBlock(const uint8_t* data, size_t length, EncodeLevel level,
                     const MethodChoice& choice, std::vector<uint8_t>& out);

}  // namespace vyn::codec
