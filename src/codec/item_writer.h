// EncodeItems: turns a parse into the bytes of a compressed block of one method, closed by
// the end code. Bits of an item, in stream order:
//
//   method 0/1  literal: 0, 8 bits | match: 1, length code, [gamma H if length > 2], 8 bits B
//               end: 1, length code of 256 (method 0: gamma L - 2; method 1: gamma rank)
//   method 2/3  literal: LengthModel 255, then 8 bits (2) or LiteralModel byte (3)
//               match: LengthModel L - 2, [DistanceModel H if L > 2], 8 bits B
//               end: LengthModel 256
// where the distance is H * 256 + B.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/lz_item.h"

namespace vyn::codec {

inline constexpr unsigned kEndSymbol = 256;
inline constexpr unsigned kLiteralSymbol = 255;  // methods 2 and 3
inline constexpr uint16_t kLengthFreezeAfter = 3000;
inline constexpr uint16_t kDistanceFreezeAfter = 5000;
inline constexpr uint16_t kLiteralFreezeAfter = 3000;

// `items` must respect the limits of lz_item.h for `method` and stay inside the block.
void EncodeItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out);

}  // namespace vyn::codec
