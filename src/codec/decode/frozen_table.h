// FrozenTable: a lookup table over the first 10 bits of a frozen model's coding tree,
// built once when the model freezes, so that most symbols decode in one step.
//
//   entry bits 0-9    node reached: a leaf (257 + symbol) within the table's bits, or
//                     the inner node at depth 10 where the walk goes on bit by bit
//   entry bits 10-13  number of bits used to reach it (1 to 10)
//
// The table is indexed by the next 10 bits of the stream, the next bit least significant.
#pragma once

#include <cstdint>

#include "codec/decode/window_reader.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

inline constexpr unsigned kTableBits = 10;
inline constexpr unsigned kTableSize = 1u << kTableBits;
inline constexpr unsigned kNodeMask = 0x3FF;
inline constexpr unsigned kUsedShift = 10;

struct FrozenTable {
  uint16_t entry[kTableSize];
};

// Fills the table from the tree of a frozen model (root, left_child, right_child).
void BuildFrozenTable(const FrequencyModel& model, FrozenTable& table);

// Decodes one symbol of the frozen model: one table step, then the tree for symbols
// deeper than the table. Takes the same bits as walking the tree one bit at a time.
inline uint16_t DecodeFrozenFast(const FrequencyModel& model, const FrozenTable& table,
                                 WindowReader& r) {
  const uint64_t bits = Peek(r);
  const unsigned entry = table.entry[bits & (kTableSize - 1u)];
  unsigned node = entry & kNodeMask;
  unsigned used = entry >> kUsedShift;
  while (node < kLeafBase) {
    node = ((bits >> used) & 1u) ? model.position_of[node] : model.left_child[node];
    ++used;
  }
  Consume(r, used);
  return static_cast<uint16_t>(node - kLeafBase);
}

}  // namespace vyn::codec
