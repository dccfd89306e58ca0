// The decoder's suffix sums against the plain model: after every update and halving the
// record matches what UpdateModel leaves and the sums match the counts, and the search
// on the sums takes the same bits to the same position as the halving search, whatever
// splits it remembers.
#include "codec/decode/suffix_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/adaptive_search.h"

namespace vyn::codec {
namespace {

// How a run of updates picks its symbols: from the first `symbols`, each with weight
// `ratio` times the one before (1 gives equal weights and many ties).
struct SymbolMix {
  const char* name;
  unsigned symbols;
  double ratio;
};

constexpr SymbolMix kMixes[] = {
    {"every symbol alike", 257, 1.0}, {"a few alike", 5, 1.0}, {"one symbol", 1, 1.0},
    {"text-like", 60, 0.93},          {"steep", 40, 0.6},      {"two symbols", 2, 0.5},
};
constexpr int kUpdates = 7000;  // enough for several halvings at 32 per update
constexpr int kSearchesPerUpdate = 3;
constexpr int kScrambleEvery = 97;

void ExpectSameRecord(const FrequencyModel& plain, const FrequencyModel& fast) {
  ASSERT_EQ(plain.total, fast.total);
  for (int k = 0; k < kSymbols; ++k) {
    ASSERT_EQ(plain.freq[k], fast.freq[k]) << "position " << k;
    ASSERT_EQ(plain.symbol_at[k], fast.symbol_at[k]) << "position " << k;
  }
}

void ExpectSumsOf(const FrequencyModel& model, const SuffixSums& sums) {
  SuffixSums rebuilt;
  RebuildSums(model, rebuilt);
  for (unsigned k = 0; k < kSumSlots; ++k) ASSERT_EQ(sums.after[k], rebuilt.after[k]) << k;
  ASSERT_EQ(sums.after[0], model.total);
}

// Remembered splits that have nothing to do with the counts: the search must not care.
void ScrambleGuesses(SuffixSums& sums, std::mt19937& rng) {
  for (uint16_t& g : sums.guess) g = static_cast<uint16_t>(1 + rng() % kSymbols);
}

// The plain model and the fast one with its sums, fresh, updated side by side.
struct ModelPair {
  FrequencyModel plain;
  FrequencyModel fast;
  SuffixSums sums;
  ModelPair() {
    InitModel(plain, kUpdates);
    InitModel(fast, kUpdates);
    InitSums(fast, sums);
  }
  void Update(unsigned position) {
    UpdateModel(plain, static_cast<uint16_t>(position));
    UpdateWithSums(fast, sums, position);
  }
};

// The search on the counts and the one on the sums, over the same random bits: position
// and bits taken agree.
void ExpectSameSearch(const FrequencyModel& model, SuffixSums& sums, std::mt19937& rng) {
  uint8_t bytes[16];
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  BitReader plain_reader{bytes, sizeof bytes, 0, 0};
  const uint16_t plain = SearchPosition(model, [&] { return TakeBit(plain_reader); });
  const unsigned plain_bits = plain_reader.byte_position * 8u + plain_reader.bit_position;
  WindowReader window{bytes, sizeof bytes, 0};
  ASSERT_EQ(SearchWithSums(sums, window), plain);
  ASSERT_EQ(window.bit_index, plain_bits);
}

TEST(SuffixSums, UpdatesAndSearchesMatchThePlainModel) {
  std::mt19937 rng(11);
  for (const SymbolMix& mix : kMixes) {
    SCOPED_TRACE(mix.name);
    std::vector<double> weights(mix.symbols);
    double w = 1;
    for (double& weight : weights) weight = (w *= mix.ratio);
    std::discrete_distribution<unsigned> pick(weights.begin(), weights.end());
    ModelPair models;
    int halvings = 0;
    for (int i = 0; i < kUpdates; ++i) {
      if (i % kScrambleEvery == 0) ScrambleGuesses(models.sums, rng);
      for (int s = 0; s < kSearchesPerUpdate; ++s) {
        ExpectSameSearch(models.plain, models.sums, rng);
      }
      const uint16_t before = models.plain.total;
      models.Update(models.plain.position_of[pick(rng)]);
      halvings += models.plain.total < before;
      ExpectSameRecord(models.plain, models.fast);
      ExpectSumsOf(models.fast, models.sums);
    }
    EXPECT_GE(halvings, 3) << "the run should halve the counts several times";
  }
}

// Climbs of every length from every place: the first `stop` entries are raised once (to
// 33, in order, so none moves), then the entry at `start` is raised and climbs past the
// counts of 1 to `stop`. The stops lie on both sides of the 8-entry passes' edges.
TEST(SuffixSums, EveryClimbMatchesThePlainModel) {
  constexpr unsigned kStops[] = {0, 1, 7, 8, 9, 15, 16, 17, 100, 201, 250, 256};
  for (const unsigned stop : kStops) {
    for (unsigned start = stop; start < static_cast<unsigned>(kSymbols); ++start) {
      SCOPED_TRACE(testing::Message() << "from " << start << " to " << stop);
      ModelPair models;
      for (unsigned p = 0; p < stop; ++p) models.Update(p);
      models.Update(start);
      ASSERT_EQ(models.plain.position_of[start], stop);
      ExpectSameRecord(models.plain, models.fast);
      ExpectSumsOf(models.fast, models.sums);
    }
  }
}

}  // namespace
}  // namespace vyn::codec
