// FrequencyModel: an adaptive model of the symbols 0 to 256 that codes a symbol by halving
// the sorted list of counts, one bit per halving, and after `freeze_after` symbols turns
// its counts into a fixed coding tree of at most 16 levels.
//
// Record layout, 1033 unsigned 16-bit words, as it lies in the work area:
//   word 0          total        sum of the 257 counts
//   words 1-257     freq         counts by position, largest first, never increasing
//   words 258-514   position_of  by symbol: its position; right_child once frozen
//   words 515-771   symbol_at    by position: the symbol whose count stands there
//   word 772        freeze_after symbols counted before the model freezes
//   word 773        decoded      symbols decoded while adaptive
//   word 774        adaptive     1 while counting, 0 once frozen
//   word 775        root         root node of the frozen tree
//   words 776-1032  left_child   by inner node 1-256: the node reached by a 0 bit
// Tree nodes: an inner node is its split position 1-256; a leaf is 257 + symbol.
#pragma once

#include <cstdint>

#include "codec/bit_reader.h"

namespace vyn::codec {

inline constexpr int kSymbols = 257;
inline constexpr uint16_t kLeafBase = 257;
inline constexpr uint16_t kCountStep = 32;   // added to a count per adaptive symbol
inline constexpr uint32_t kHalveAt = 65502;  // a total this large halves the counts
inline constexpr int kMaxTreeDepth = 16;

struct FrequencyModel {
  uint16_t total;
  uint16_t freq[kSymbols];
  uint16_t position_of[kSymbols];  // right_child once frozen
  uint16_t symbol_at[kSymbols];
  uint16_t freeze_after;
  uint16_t decoded;
  uint16_t adaptive;
  uint16_t root;
  uint16_t left_child[kSymbols];
};
static_assert(sizeof(FrequencyModel) == 1033 * 2, "a model record is 1033 words");

inline uint16_t* RightChild(FrequencyModel& model) {
  return model.position_of;
}

void InitModel(FrequencyModel& model, uint16_t freeze_after);
// Takes the bits of one symbol; while adaptive, also counts it or freezes the model.
uint16_t DecodeSymbol(FrequencyModel& model, BitReader& reader);
void UpdateModel(FrequencyModel& model, uint16_t position);
void HalveCounts(FrequencyModel& model, uint16_t amount);
void FreezeModel(FrequencyModel& model);
// Returns the node of the subtree over positions [first, first + count), or kBuildFailed
// when a leaf would lie deeper than kMaxTreeDepth.
inline constexpr uint16_t kBuildFailed = 0;
uint16_t BuildTree(FrequencyModel& model, uint16_t first, uint16_t count, uint16_t sum,
                   uint16_t depth);

// FreezeModel and BuildTree with another depth limit than kMaxTreeDepth, so that tests
// can make the tree refuse with counts a block can reach. A limit below 9 never ends:
// 257 counts of 1 need 9 levels.
void FreezeModelWithDepthLimit(FrequencyModel& model, uint16_t depth_limit);
uint16_t BuildTreeWithDepthLimit(FrequencyModel& model, uint16_t first, uint16_t count,
                                 uint16_t sum, uint16_t depth, uint16_t depth_limit);

}  // namespace vyn::codec
