// MatchFinder: hash chains over one block. Positions with the same first three bytes are
// chained for matches of 3 or more; positions with the same first two bytes are chained
// separately for the short matches of length 2, which reach back at most 255 bytes.
// Chains hold position + 1 (0 ends a chain); the finder is reset for every block, since
// matches never reach outside their block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/block_format.h"
#include "codec/encode/lz_item.h"

namespace vyn::codec {

inline constexpr unsigned kHash3Bits = 15;
// The shortest match the three-byte chains hold; kMinMatch (2) is found on the two-byte
// ones.
inline constexpr unsigned kChainedMatch = kMinMatch + 1;
inline constexpr unsigned kHash2Size = 1u << 16;  // every pair of bytes has its own chain

struct Match {
  uint16_t length;  // 0 when none was found
  uint16_t distance;
};

struct MatchFinder {
  uint16_t head3[1u << kHash3Bits];
  uint16_t prev3[kBlockSize];
  uint16_t head2[kHash2Size];
  uint16_t prev2[kBlockSize];
};

// The block being parsed and the limits of the search.
struct SearchWindow {
  const uint8_t* data;
  uint32_t length;
  uint32_t max_match;  // longest match the method codes
  uint32_t depth;      // chain steps looked at
  uint32_t nice;       // a match this long ends the search
};

void ResetMatchFinder(MatchFinder& finder);
// Enters position `pos` into both chains (where enough bytes remain).
void InsertPosition(MatchFinder& finder, const SearchWindow& window, uint32_t pos);
// The longest match at `pos` with a distance of 2 or more, the nearest among equals.
// Looks only at positions inserted before; a match of length 2 is looked for only when no
// longer one exists.
Match FindLongest(const MatchFinder& finder, const SearchWindow& window, uint32_t pos);
// Every match at `pos` that is longer than the ones found nearer, nearest first: a length-2
// match if one is in reach, then the longer ones in increasing length. Returns the count
// written to `out`, which must hold kMaxCandidates.
inline constexpr unsigned kMaxCandidates = 64;
unsigned FindCandidates(const MatchFinder& finder, const SearchWindow& window, uint32_t pos,
                        Match* out);

// How far a spread search goes: for `steps` chain steps it keeps the longest match of every
// distance high byte, after them only matches longer than every one found; of the high
// bytes it found, it reports the first `high_bytes` (the nearest) and the longest match's.
struct SpreadLimits {
  uint32_t steps;
  unsigned high_bytes;
};
inline constexpr unsigned kAllHighBytes = kBlockSize / 256;

// For every distance high byte in reach, the longest match at `pos` with that high byte
// (the nearest among equals), within `limits`, in increasing length; then, first, a
// length-2 match if one is in reach. Looks at `depth` chain steps. Returns the count
// written to `out`, which must hold kMaxSpreadCandidates.
inline constexpr unsigned kMaxSpreadCandidates = kBlockSize / 256 + 1;
unsigned FindSpreadCandidates(const MatchFinder& finder, const SearchWindow& window, uint32_t pos,
                              SpreadLimits limits, Match* out);

// Number of equal bytes at a and b, up to `limit`.
unsigned MatchLength(const uint8_t* a, const uint8_t* b, unsigned limit);

}  // namespace vyn::codec
