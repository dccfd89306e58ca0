// The parsers that turn a block into LzItems: greedy (the fast level, the raw probe and the
// start of the optimal parser) and optimal (the default and max levels, in
// parse_optimal.cpp). Every parser respects the limits of lz_item.h for its method and
// appends to `items`, which it clears first.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/encode/freeze_bias.h"
#include "codec/encode/item_writer.h"
#include "codec/encode/lz_item.h"
#include "codec/encode/match_finder.h"

namespace vyn::codec {

struct HashParseSettings {
  uint32_t depth;  // chain steps per search
  uint32_t nice;   // a match this long is taken without searching further
};

void ParseGreedy(MatchFinder& finder, const uint8_t* data, uint32_t length, int method,
                 HashParseSettings settings, std::vector<LzItem>& items);

struct OptimalSettings {
  HashParseSettings search;
  int passes;           // rounds of pricing with the costs that the previous parse left
  unsigned newer;       // weight of those costs against the prices before them
  uint32_t segment;     // bytes priced with one cost table
  SpreadLimits spread;  // of the candidates at every distance high byte (no steps: none)
  uint32_t stretch;     // bytes decided per step of the final parses priced with the models' state
  uint32_t look_ahead;  // bytes priced behind a stretch before it is decided
  int leans;            // how many of those parses, each leaning differently towards literals
  int shapes;           // and how many more (methods 2 and 3), each leaning towards the frozen part
};

// The optimal parser's arrays, kept from block to block.
struct OptimalScratch {
  std::vector<Match> candidates;  // the matches of every position, one run after the other
  std::vector<uint32_t> first;    // by position: index of its first candidate; one extra
  std::vector<uint32_t> cost;     // by position: price of the cheapest parse up to it
  std::vector<LzItem> step;       // by position: the last item of that parse
  std::vector<CostTable> tables;  // costs along the block under the previous parse
  std::vector<CostTable> prices;  // the costs the next parse is priced with, scaled
  std::vector<LzItem> trial;
  std::vector<LzItem> committed;  // the parse decided a stretch at a time
  std::vector<uint8_t> block;
  FrozenUse frozen_use;  // of the best parse before the shaped ones
};

// Starts from a greedy parse, then repeatedly finds the cheapest parse under the costs that
// the previous parse gives the models along the block; then parses once more a stretch at a
// time, each stretch priced with the models as the decoder will hold them where it starts.
// Keeps the parse that encodes smallest.
void ParseOptimal(MatchFinder& finder, OptimalScratch& scratch, const uint8_t* data,
                  uint32_t length, int method, OptimalSettings settings,
                  std::vector<LzItem>& items);

}  // namespace vyn::codec
