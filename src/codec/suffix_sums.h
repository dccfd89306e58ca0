// SuffixSums: the decoder's companion to an adaptive FrequencyModel. It keeps, for every
// position k, the sum of the counts from k to the end, so that the halving search finds
// each split with a few vector compares instead of adding counts one by one.
//
//   after[k], k = 0-256   freq[k] + freq[k + 1] + ... + freq[256]; after[0] is total
//   after[257]            0
//   after[258-287]        0: padding, so that a scan of 16 sums never reads past the array
#pragma once

#include <bit>
#include <cstdint>

#include "codec/frequency_model.h"
#include "codec/window_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyn::codec {

inline constexpr unsigned kScanLanes = 16;  // sums compared per pass of the vector scan
inline constexpr unsigned kSumSlots = 288;  // 258 sums and the padding, a multiple of 16

struct SuffixSums {
  alignas(16) uint16_t after[kSumSlots];
};

// Sets the sums of a model's counts (after InitModel or HalveCounts).
void RebuildSums(const FrequencyModel& model, SuffixSums& sums);

// UpdateModel(model, position) on the record's total, freq and symbol_at, with the sums
// kept in step. position_of is left as it was: the decoder looks symbols up by position
// only, and freezing turns those words into right_child.
void UpdateWithSums(FrequencyModel& model, SuffixSums& sums, unsigned position);

// The halving search of DecodeSymbol on the sums. The range [lo, hi) has the count sum
// after[lo] - after[hi], and half of it rounded down is reached first at the smallest
// m > lo with after[m] <= (after[lo] + after[hi] + 1) / 2. The range holds one position
// exactly when hi = lo + 1, since every count is at least 1. Takes the same bits as
// SearchPosition on the record and returns the same position.
template <typename TakeBitFn>
inline uint16_t SearchWithSumsPlain(const SuffixSums& sums, TakeBitFn take_bit) {
  unsigned lo = 0;
  unsigned hi = kSymbols;
  do {
    const unsigned limit = (sums.after[lo] + sums.after[hi] + 1u) >> 1;
    unsigned m = lo + 1;
    while (sums.after[m] > limit) ++m;
    if (take_bit()) {
      lo = m;
    } else {
      hi = m;
    }
  } while (hi - lo > 1);
  return static_cast<uint16_t>(lo);
}

// SearchWithSumsPlain with bits from one peek while it lasts. With SSE2 the sums of the
// range ends stay in vector registers (pavgw gives the rounded-up mean) and 16 sums are
// compared per pass: a sum is at most the limit exactly when subtracting the limit
// saturates to 0.
inline uint16_t SearchWithSums(const SuffixSums& sums, WindowReader& r) {
  uint64_t bits = Peek(r);
  unsigned used = 0;
  const auto take_bit = [&] {
    if (used == kPeekBits) {
      Consume(r, used);
      bits = Peek(r);
      used = 0;
    }
    return static_cast<unsigned>((bits >> used++) & 1u);
  };
#if defined(__SSE2__)
  unsigned lo = 0;
  unsigned hi = kSymbols;
  __m128i sum_lo = _mm_set1_epi16(static_cast<short>(sums.after[0]));
  __m128i sum_hi = _mm_setzero_si128();
  const __m128i zero = _mm_setzero_si128();
  do {
    const __m128i limit = _mm_avg_epu16(sum_lo, sum_hi);
    unsigned m = lo + 1;
    for (;;) {
      const auto* at = reinterpret_cast<const __m128i*>(sums.after + m);
      const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(at), limit), zero);
      const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(at + 1), limit), zero);
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
      if (mask != 0) {
        m += static_cast<unsigned>(std::countr_zero(mask));
        break;
      }
      m += kScanLanes;
    }
    __m128i sum_m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums.after + m));
    sum_m = _mm_shuffle_epi32(_mm_shufflelo_epi16(sum_m, 0), 0);
    const unsigned right = take_bit();
    const __m128i pick = _mm_set1_epi32(-static_cast<int>(right));  // all ones for a 1 bit
    sum_lo = _mm_or_si128(_mm_and_si128(pick, sum_m), _mm_andnot_si128(pick, sum_lo));
    sum_hi = _mm_or_si128(_mm_andnot_si128(pick, sum_m), _mm_and_si128(pick, sum_hi));
    lo = right ? m : lo;
    hi = right ? hi : m;
  } while (hi - lo > 1);
  const auto position = static_cast<uint16_t>(lo);
#else
  const uint16_t position = SearchWithSumsPlain(sums, take_bit);
#endif
  Consume(r, used);
  return position;
}

}  // namespace vyn::codec
