// EncodeItems: turns a parse into the bytes of a compressed block of one method, closed by
// the end code. Bits of an item, in stream order:
//
//   method 0/1  literal: 0, 8 bits | match: 1, length code, [gamma H if length > 2], 8 bits B
//               end: 1, length code of 256 (method 0: gamma L - 2; method 1: gamma rank)
//   method 2/3  literal: LengthModel 255, then 8 bits (2) or LiteralModel byte (3)
//               match: LengthModel L - 2, [DistanceModel H if L > 2], 8 bits B
//               end: LengthModel 256
// where the distance is H * 256 + B. The traced form also records what every item would
// cost at points along the block, for the optimal parser.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/encode/bit_writer.h"
#include "codec/encode/lz_item.h"
#include "codec/encode/model_encoder.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

inline constexpr unsigned kEndSymbol = 256;
inline constexpr unsigned kLiteralSymbol = 255;  // methods 2 and 3
inline constexpr uint16_t kLengthFreezeAfter = 3000;
inline constexpr uint16_t kDistanceFreezeAfter = 5000;
inline constexpr uint16_t kLiteralFreezeAfter = 3000;
inline constexpr unsigned kLowByteBits = 8;  // the distance low byte, always plain

// Bits of each kind of item under the models of one moment.
struct CostTable {
  uint16_t literal[256];   // a literal byte, with its flag or length symbol
  uint16_t length[256];    // the length code of a match of length index + 2, with its flag
  uint16_t distance[256];  // the code of a distance high byte (matches longer than 2)
};

// A block being written item by item: the models of its method as the decoder will hold
// them after the items so far, and the bits written.
struct ItemStream {
  int method;
  FrequencyModel rank_list;  // method 1
  ModelEncoder length;       // methods 2 and 3
  ModelEncoder distance;
  ModelEncoder literal;  // method 3
  BitWriter writer;
};

// Clears `out` and writes the method code; `out` must outlive the stream's use.
void StartItems(ItemStream& stream, int method, std::vector<uint8_t>& out);
void PutItem(ItemStream& stream, LzItem item);
// Writes the end code and the last partial byte.
void FinishItems(ItemStream& stream);
// What every kind of item would cost if written now.
void StreamCosts(const ItemStream& stream, CostTable& table);

// `items` must respect the limits of lz_item.h for `method` and stay inside the block.
void EncodeItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out);

// As EncodeItems; `tables[k]` receives the costs as they stand when the parse reaches the
// middle of segment k of the block (before the item that covers that byte), for every k up
// to block_length / segment.
void EncodeItemsTraced(std::span<const LzItem> items, int method, std::vector<uint8_t>& out,
                       uint32_t segment, uint32_t block_length, std::vector<CostTable>& tables);

}  // namespace vyn::codec
