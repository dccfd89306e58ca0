// The parsers that turn a block into LzItems: greedy (fast level), lazy (default level)
// and optimal (max level, in parse_optimal.cpp). Every parser respects the limits of
// lz_item.h for its method and appends to `items`, which it clears first.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/lz_item.h"
#include "codec/match_finder.h"

namespace vyn::codec {

struct HashParseSettings {
  uint32_t depth;  // chain steps per search
  uint32_t nice;   // a match this long is taken without searching further
};

void ParseGreedy(MatchFinder& finder, const uint8_t* data, uint32_t length, int method,
                 HashParseSettings settings, std::vector<LzItem>& items);
void ParseLazy(MatchFinder& finder, const uint8_t* data, uint32_t length, int method,
               HashParseSettings settings, std::vector<LzItem>& items);

}  // namespace vyn::codec
