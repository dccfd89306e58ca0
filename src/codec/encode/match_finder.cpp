// Hash-chain match search: insertion, the longest match, and the list of candidates that
// the optimal parser prices.
#include "codec/encode/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vyn::codec {

namespace {

constexpr uint32_t kHashMultiplier = 2654435761u;
constexpr unsigned kShortChainSteps = 4;  // steps taken on a two-byte chain

inline uint32_t Hash3(const uint8_t* p) {
  // Packs three bytes into 24 bits, multiplies modulo 2^32 and keeps the top 15 bits as the index
  // into head3. Different triples can share a chain, so callers still compare the bytes.
  const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * kHashMultiplier) >> (32 - kHash3Bits);
}

inline uint32_t Key2(const uint8_t* p) {
  return p[0] | (p[1] << 8);
}

inline uint32_t Limit(const SearchWindow& w, uint32_t pos) {
  // Near the block's end the remaining bytes are the bound: with length 100 and pos 95, at most 5.
  // `pos` must not exceed the length, or the subtraction wraps.
  return std::min(w.max_match, w.length - pos);
}

// The nearest length-2 match within reach, or none.
Match FindShort(const MatchFinder& f, const SearchWindow& w, uint32_t pos) {
  if (w.length - pos < kMinMatch) return {};
  uint32_t link = f.head2[Key2(w.data + pos)];
  for (unsigned step = 0; link != 0 && step < kShortChainSteps; ++step) {
    const uint32_t distance = pos - (link - 1);
    // Distances only grow along a chain, so nothing further on can be in reach.
    if (distance > kMaxShortDistance) break;
    if (distance >= kMinDistance) return Match{kMinMatch, static_cast<uint16_t>(distance)};
    link = f.prev2[link - 1];
  }
  return {};
}

// Walks the three-byte chain of `pos` and calls `better` with every match longer than all
// before it (so nearest first among equals); stops when `better` returns false, at the
// nice length, at the longest possible match or after `depth` steps.
template <typename Better>
void WalkChain(const MatchFinder& f, const SearchWindow& w, uint32_t pos, Better better) {
  const uint32_t limit = Limit(w, pos);
  if (limit < kChainedMatch) return;
  const uint8_t* here = w.data + pos;
  uint32_t link = f.head3[Hash3(here)];
  unsigned best_length = kMinMatch;  // only longer matches count here
  for (uint32_t step = 0; link != 0 && step < w.depth; ++step) {
    const uint32_t candidate = link - 1;
    // Taken before the tests below, so that `continue` still moves on along the chain.
    link = f.prev3[candidate];
    const uint32_t distance = pos - candidate;
    // A longer match must agree at index best_length, so this one byte rejects most candidates
    // cheaply. best_length stays below `limit`, which keeps the read inside the block.
    if (distance < kMinDistance || here[best_length] != w.data[candidate + best_length]) continue;
    const unsigned n = MatchLength(here, w.data + candidate, limit);
    // A hash collision ends here too, with fewer than three equal bytes.
    if (n <= best_length) continue;
    best_length = n;
    if (!better(Match{static_cast<uint16_t>(n), static_cast<uint16_t>(distance)})) return;
    if (n >= w.nice || n == limit) return;
  }
}

}  // namespace

unsigned MatchLength(const uint8_t* a, const uint8_t* b, unsigned limit) {
  unsigned n = 0;
  while (n + sizeof(uint64_t) <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + n, sizeof x);
    std::memcpy(&y, b + n, sizeof y);
    // The first unequal byte holds the lowest set bit of the XOR on a little-endian load: a first
    // difference in byte 3 gives 24 to 31 zero bits, and / 8 gives 3.
    if (x != y) return n + static_cast<unsigned>(std::countr_zero(x ^ y)) / 8;
    n += sizeof(uint64_t);
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

void ResetMatchFinder(MatchFinder& finder) {
  // The prev arrays need no clearing: an entry is reached only through a head or link set after
  // that entry was written in this block.
  std::memset(finder.head3, 0, sizeof finder.head3);
  std::memset(finder.head2, 0, sizeof finder.head2);
}

void InsertPosition(MatchFinder& f, const SearchWindow& w, uint32_t pos) {
  const uint32_t remaining = w.length - pos;
  const auto link = static_cast<uint16_t>(pos + 1);
  if (remaining >= kMinMatch) {
    const uint32_t key = Key2(w.data + pos);
    // The old head must be saved before it is replaced, or the rest of the chain is lost.
    f.prev2[pos] = f.head2[key];
    f.head2[key] = link;
  }
  if (remaining >= kChainedMatch) {
    const uint32_t h = Hash3(w.data + pos);
    f.prev3[pos] = f.head3[h];
    f.head3[h] = link;
  }
}

Match FindLongest(const MatchFinder& f, const SearchWindow& w, uint32_t pos) {
  Match best{};
  WalkChain(f, w, pos, [&best](Match m) {
    best = m;
    return true;
  });
  if (best.length == 0) best = FindShort(f, w, pos);
  return best;
}

unsigned FindCandidates(const MatchFinder& f, const SearchWindow& w, uint32_t pos, Match* out) {
  unsigned count = 0;
  const Match short_match = FindShort(f, w, pos);
  if (short_match.length != 0) out[count++] = short_match;
  WalkChain(f, w, pos, [&](Match m) {
    out[count++] = m;
    // The short match already counts towards the capacity, so `out` can't overflow.
    return count < kMaxCandidates;
  });
  return count;
}

unsigned FindSpreadCandidates(const MatchFinder& f, const SearchWindow& w, uint32_t pos,
                              SpreadLimits limits, Match* out) {
  unsigned count = 0;
  const Match short_match = FindShort(f, w, pos);
  if (short_match.length != 0) out[count++] = short_match;
  const uint32_t limit = Limit(w, pos);
  if (limit < kChainedMatch) return count;
  uint16_t longest[kAllHighBytes] = {};  // by high byte; 0 while none is found
  // Left unset: an entry is read only for high bytes listed in `found`.
  uint16_t nearest[kAllHighBytes];
  uint8_t found[kAllHighBytes];  // the high bytes with a match, in the order found
  unsigned found_count = 0;
  const uint8_t* here = w.data + pos;
  uint32_t link = f.head3[Hash3(here)];
  unsigned best_length = 0;
  for (uint32_t step = 0; link != 0 && step < w.depth; ++step) {
    const uint32_t candidate = link - 1;
    link = f.prev3[candidate];
    const uint32_t distance = pos - candidate;
    if (distance < kMinDistance) continue;
    const unsigned high = distance >> 8;
    unsigned known = longest[high] < kChainedMatch ? kMinMatch : longest[high];
    // Past `steps`, a candidate must beat the longest match of any high byte, not just of its own.
    if (step >= limits.steps) known = std::max(known, best_length);
    if (known >= limit || here[known] != w.data[candidate + known]) continue;
    const unsigned n = MatchLength(here, w.data + candidate, limit);
    if (n <= known || n < kChainedMatch) continue;
    if (longest[high] == 0) found[found_count++] = static_cast<uint8_t>(high);
    longest[high] = static_cast<uint16_t>(n);
    nearest[high] = static_cast<uint16_t>(distance);
    best_length = std::max(best_length, n);
    if (n >= w.nice || n == limit) break;
  }
  if (best_length == 0) return count;
  const unsigned first = count;
  for (unsigned k = 0; k < found_count; ++k) {
    const unsigned h = found[k];
    // `found` runs from near to far. With high_bytes 1 and lengths 5, 4 and 12 found in that
    // order, the 5 and the 12 are kept.
    if (k < limits.high_bytes || longest[h] == best_length) {
      out[count++] = Match{longest[h], nearest[h]};
    }
  }
  // Callers rely on increasing length. The length-2 match stays in front, outside the sort, since
  // all others have 3 or more.
  std::sort(out + first, out + count, [](Match a, Match b) {
    return a.length != b.length ? a.length < b.length : a.distance < b.distance;
  });
  return count;
}

}  // namespace vyn::codec
