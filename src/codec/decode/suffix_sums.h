// SuffixSums: the decoder's companion to an adaptive FrequencyModel. It keeps, for every
// position k, the sum of the counts from k to the end, so that the halving search finds
// each split by comparing sums instead of adding counts, and remembers the split it found
// below each node, which the next search of the same node checks in two loads.
//
//   after[k], k = 0-256   freq[k] + freq[k + 1] + ... + freq[256]; after[0] is total
//   after[257]            0
//   after[258-287]        0: padding, so that a scan of 16 sums never reads past the array
//   guess[2m + b]         the split last found below split m on the side of bit b;
//                         guess[0] the root's. Any value 1-257 is safe: it is checked.
#pragma once

#include <bit>
#include <cstdint>

#include "codec/decode/window_reader.h"
#include "codec/frequency_model.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyn::codec {

inline constexpr unsigned kVectorLanes = 8;  // 16-bit words in a vector register
inline constexpr unsigned kScanLanes = 16;   // sums compared per pass of the vector scan
inline constexpr unsigned kSumSlots = 288;   // 258 sums and the padding, a multiple of 16

struct SuffixSums {
  alignas(16) uint16_t after[kSumSlots];
  uint16_t guess[2 * (kSymbols + 1)];
};

// Sets the sums of a model's counts (after HalveCounts). The guesses stay: halved counts
// mostly split where they did, and a guess is checked anyway.
void RebuildSums(const FrequencyModel& model, SuffixSums& sums);
// The sums and guesses of a fresh model (after InitModel).
void InitSums(const FrequencyModel& model, SuffixSums& sums);

// The smallest k >= `from` with after[k] <= limit, for `from` at most 257 (after[257] is 0,
// so the answer always exists). With SSE2, 16 sums per pass: a sum is at most the limit
// exactly when subtracting the limit saturates to 0.
inline unsigned FirstSumAtMost(const SuffixSums& sums, unsigned from, unsigned limit) {
#if defined(__SSE2__)
  const __m128i most = _mm_set1_epi16(static_cast<short>(limit));
  const __m128i zero = _mm_setzero_si128();
  for (;;) {
    const auto* at = reinterpret_cast<const __m128i*>(sums.after + from);
    const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(at), most), zero);
    const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(at + 1), most), zero);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    if (mask != 0) return from + static_cast<unsigned>(std::countr_zero(mask));
    from += kScanLanes;
  }
#else
  while (sums.after[from] > limit) ++from;
  return from;
#endif
}

// The halving search of DecodeSymbol (SearchPosition) on the sums, with the bits of one
// peek; it takes the same bits as SearchPosition on the record and returns the same
// position. The range [lo, hi) has the count sum after[lo] - after[hi], and half of it
// rounded down is reached first at the smallest m > lo with after[m] <= limit =
// (after[lo] + after[hi] + 1) / 2. The range holds one position exactly when hi = lo + 1,
// since every count is at least 1. The remembered split is tried first: the sums fall
// strictly, so after[m - 1] > limit >= after[m] holds for one m only, the split itself
// (after[lo] > limit >= after[hi] puts it inside the range).
//
// One peek is enough: no position lies deeper than 39 halvings. A step to the right keeps
// at most half the range's sum t, rounded up; a step to the left keeps s, with s minus its
// last count below t / 2, and that last count is the smallest of the left part, so with
// three or more positions there s < 3t / 4; a left part of two positions ends one step
// later. A total below 65536 falls under 2 within 37 steps of at most 3/4.
inline constexpr unsigned kDeepestSearch = 39;
static_assert(kDeepestSearch <= kPeekBits, "a search takes its bits from one peek");
inline uint16_t SearchWithSums(SuffixSums& sums, WindowReader& r) {
  uint64_t bits = Peek(r);  // shifted on by one bit per step
  size_t lo = 0;
  size_t hi = kSymbols;
  unsigned sum_lo = sums.after[0];
  unsigned sum_hi = 0;
  size_t node = 0;  // where the split of the range is remembered
  unsigned used = 0;
  do {
    const unsigned limit = (sum_lo + sum_hi + 1u) >> 1;
    size_t m = sums.guess[node];
    const uint16_t* at = sums.after + m;
    unsigned sum_m = at[0];
    // after[m] <= limit < after[m - 1] in one unsigned comparison: below after[m] the
    // difference wraps round to a large value.
    if (limit - sum_m >= at[-1] - sum_m) {
      m = FirstSumAtMost(sums, static_cast<unsigned>(lo) + 1, limit);
      sums.guess[node] = static_cast<uint16_t>(m);
      sum_m = sums.after[m];
    }
    const bool right = bits & 1u;
    bits >>= 1;
    ++used;
    lo = right ? m : lo;
    sum_lo = right ? sum_m : sum_lo;
    hi = right ? hi : m;
    sum_hi = right ? sum_hi : sum_m;
    node = 2 * m + right;
  } while (hi > lo + 1);
  Consume(r, used);
  return static_cast<uint16_t>(lo);
}

// Adds kCountStep to after[0] to after[last]. With SSE2, 8 sums per pass, each pass
// masked to the lanes up to `last`; the first kFrontPasses passes run whatever `last` is,
// since the raised entry mostly lands near the front and a loop of varying length costs a
// mispredicted exit. The array's size is a multiple of 8, so no pass reaches past it.
inline constexpr unsigned kFrontPasses = 4;
inline void AddStepInFront(SuffixSums& sums, unsigned last) {
#if defined(__SSE2__)
  const __m128i step = _mm_set1_epi16(static_cast<short>(kCountStep));
  const __m128i pass_lanes = _mm_set1_epi16(static_cast<short>(kVectorLanes));
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  // Lanes left up to `last`, counted from the pass's first lane.
  __m128i left = _mm_set1_epi16(static_cast<short>(last + 1));
  const auto add_pass = [&](unsigned k) {
    auto* at = reinterpret_cast<__m128i*>(sums.after + k);
    const __m128i in_front = _mm_cmpgt_epi16(left, lane);
    _mm_store_si128(at, _mm_add_epi16(_mm_load_si128(at), _mm_and_si128(step, in_front)));
    left = _mm_sub_epi16(left, pass_lanes);
  };
  // the front passes written out: a counted loop costs as much as the pass it counts
  static_assert(kFrontPasses == 4, "four front passes");
  add_pass(0 * kVectorLanes);
  add_pass(1 * kVectorLanes);
  add_pass(2 * kVectorLanes);
  add_pass(3 * kVectorLanes);
  for (unsigned k = kFrontPasses * kVectorLanes; k <= last; k += kVectorLanes) add_pass(k);
#else
  for (unsigned k = 0; k <= last; ++k) {
    sums.after[k] = static_cast<uint16_t>(sums.after[k] + kCountStep);
  }
#endif
}

// Moves the entry at position k - 1 to k, and the sum at k - 1, less `count`, to k.
[[gnu::always_inline]] inline void MoveEntryOn(FrequencyModel& model, SuffixSums& sums, unsigned k,
                                               uint16_t count) {
  model.freq[k] = model.freq[k - 1];
  model.symbol_at[k] = model.symbol_at[k - 1];
  sums.after[k] = static_cast<uint16_t>(sums.after[k - 1] - count);
}

// Moves the entries at positions `to` to `from - 1` one place on, and the sums at the same
// positions to the next place, less `count`. With SSE2, 8 positions per pass from the top,
// then one at a time; the loads of a pass lie wholly below its stores.
inline void MoveOnePlaceOn(FrequencyModel& model, SuffixSums& sums, unsigned to, unsigned from,
                           uint16_t count) {
  unsigned k = from;  // the highest position not yet written
#if defined(__SSE2__)
  const __m128i less = _mm_set1_epi16(static_cast<short>(count));
  const auto pass = [](uint16_t* at, __m128i minus) {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_sub_epi16(before, minus));
  };
  for (; k >= to + kVectorLanes; k -= kVectorLanes) {
    const unsigned first = k + 1 - kVectorLanes;
    pass(model.freq + first, _mm_setzero_si128());
    pass(model.symbol_at + first, _mm_setzero_si128());
    pass(sums.after + first, less);
  }
#endif
  for (; k > to; --k) MoveEntryOn(model, sums, k, count);
}

// The position before `p` that an entry raised to `count` moves to, given that the count at
// p - 1 is below it: the number of counts at least `count`, since the counts fall. With
// SSE2, 8 counts per pass downwards; a count is at least `count` exactly when subtracting
// it from `count` saturates to 0, and such counts stand first in a pass.
inline unsigned MoveTarget(const FrequencyModel& model, unsigned p, unsigned count) {
#if defined(__SSE2__)
  const __m128i raised = _mm_set1_epi16(static_cast<short>(count));
  const __m128i zero = _mm_setzero_si128();
  for (; p >= kVectorLanes; p -= kVectorLanes) {
    const auto* at = reinterpret_cast<const __m128i*>(model.freq + p - kVectorLanes);
    const __m128i at_least = _mm_cmpeq_epi16(_mm_subs_epu16(raised, _mm_loadu_si128(at)), zero);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(at_least));
    if (mask != 0) return p - kVectorLanes + static_cast<unsigned>(std::countr_one(mask)) / 2;
  }
#endif
  while (p > 0 && model.freq[p - 1] < count) --p;
  return p;
}

// Makes room for an entry at `p` whose count rose from `old_count` to `count` and returns
// its new place. Most entries stay or move a place or two, which the plain loop does at
// once; a longer climb (a new symbol passing the counts of 1) is found and moved in passes.
inline constexpr unsigned kShortMove = 8;
inline unsigned MakeRoom(FrequencyModel& model, SuffixSums& sums, unsigned p, uint16_t old_count,
                         uint16_t count) {
  const unsigned from = p;
  while (p > 0 && model.freq[p - 1] < count) {
    if (from - p == kShortMove) {
      const unsigned to = MoveTarget(model, p, count);
      MoveOnePlaceOn(model, sums, to, p, old_count);
      return to;
    }
    MoveEntryOn(model, sums, p, old_count);
    --p;
  }
  return p;
}

// UpdateModel(model, position) on the record's total, freq and symbol_at, with the sums
// kept in step. position_of is left as it was: the decoder looks symbols up by position
// only, and freezing turns those words into right_child. Moving the entry at p to p'
// (the counts between move back one place; the entry's count rises from f to f + 32)
// changes the sums so:
//   k <= p'        after[k] + 32         the raised count lies behind k
//   p' < k <= p    old after[k - 1] - f  the same counts, one place on, without f
//   k > p          unchanged
[[gnu::always_inline]] inline void UpdateWithSums(FrequencyModel& model, SuffixSums& sums,
                                                  unsigned position) {
  const uint16_t symbol = model.symbol_at[position];
  model.total = static_cast<uint16_t>(model.total + kCountStep);
  const bool halved = model.total >= kHalveAt;
  if (halved) HalveCounts(model, kCountStep);
  const uint16_t old_count = model.freq[position];
  const auto count = static_cast<uint16_t>(old_count + kCountStep);
  const unsigned p = MakeRoom(model, sums, position, old_count, count);
  model.freq[p] = count;
  model.symbol_at[p] = symbol;
  if (halved) {
    RebuildSums(model, sums);
  } else {
    AddStepInFront(sums, p);
  }
}

}  // namespace vyn::codec
