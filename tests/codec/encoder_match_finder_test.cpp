// The match finder's candidate lists against a search of every earlier position: with a
// chain depth that reaches every position, each distance high byte must bring its longest
// match, every candidate must be a real match within the limits of the format, and the
// list must come in increasing length after the optional length-2 match.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "codec/block_format.h"
#include "codec/encode/lz_item.h"
#include "codec/encode/match_finder.h"
#include "encoder_inputs.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

struct SpreadCase {
  const char* name;
  Bytes bytes;
  uint32_t max_match;
};

// Text with repeats at many distances, so that several high bytes compete.
Bytes RepeatedWords(size_t length) {
  const std::string words[] = {"the ", "cat ", "sat ", "on ", "a ", "mat, ", "then ", "ran "};
  Bytes out;
  for (uint32_t k = 0; out.size() < length; k = k * 1103515245u + 12345u) {
    for (char c : words[(k >> 16) % 8]) out.push_back(static_cast<uint8_t>(c));
  }
  out.resize(length);
  return out;
}

void PrintTo(const SpreadCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<SpreadCase> SpreadCases() {
  return {
      {"words", RepeatedWords(3000), kMaxMatchModelled},
      {"alphabet_of_3", testing::SmallAlphabet(2500, 3, 7), kMaxMatchModelled},
      {"alphabet_of_16", testing::SmallAlphabet(2500, 16, 9), kMaxMatchPlain},
      {"run_of_one_byte", Bytes(1200, 0x41), kMaxMatchModelled},
      {"random", testing::RandomBytes(2000, 5), kMaxMatchModelled},
  };
}

class SpreadCandidates : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadCandidates, EachHighByteBringsItsLongestMatch) {
  const SpreadCase& c = GetParam();
  const auto length = static_cast<uint32_t>(c.bytes.size());
  const SearchWindow w{c.bytes.data(), length, c.max_match, kBlockSize, c.max_match};
  auto finder = std::make_unique<MatchFinder>();
  ResetMatchFinder(*finder);
  Match found[kMaxSpreadCandidates];
  for (uint32_t pos = 0; pos < length; ++pos) {
    const unsigned n = FindSpreadCandidates(*finder, w, pos, {kBlockSize, kAllHighBytes}, found);
    const uint32_t limit = std::min(c.max_match, length - pos);
    // The longest match of every high byte, from every earlier position.
    std::vector<unsigned> longest(kBlockSize / 256, 0);
    for (uint32_t from = 0; from + kMinDistance <= pos; ++from) {
      const unsigned m = MatchLength(c.bytes.data() + pos, c.bytes.data() + from, limit);
      unsigned& best = longest[(pos - from) >> 8];
      if (m >= 3 && m > best) best = m;
    }
    std::vector<unsigned> reported(kBlockSize / 256, 0);
    unsigned previous = 0;
    for (unsigned k = 0; k < n; ++k) {
      const Match m = found[k];
      ASSERT_GE(m.distance, kMinDistance) << c.name << " at " << pos;
      ASSERT_LE(m.distance, pos) << c.name << " at " << pos;
      ASSERT_LE(m.length, limit) << c.name << " at " << pos;
      ASSERT_GE(MatchLength(c.bytes.data() + pos, c.bytes.data() + pos - m.distance, m.length),
                m.length)
          << c.name << " at " << pos;
      if (m.length == kMinMatch) {
        ASSERT_EQ(k, 0u) << c.name << " at " << pos;
        ASSERT_LE(m.distance, kMaxShortDistance) << c.name << " at " << pos;
        continue;
      }
      ASSERT_GE(m.length, previous) << c.name << " at " << pos;
      previous = m.length;
      unsigned& r = reported[m.distance >> 8];
      ASSERT_EQ(r, 0u) << c.name << " at " << pos << ": high byte twice";
      r = m.length;
    }
    // The search stops at the longest possible match, so high bytes farther than that
    // one may stay unreported; all nearer ones must be there.
    const bool stopped = n > 0 && found[n - 1].length == limit;
    for (unsigned h = 0; h < longest.size(); ++h) {
      if (stopped && reported[h] == 0) continue;
      ASSERT_EQ(reported[h], longest[h]) << c.name << " at " << pos << ", high byte " << h;
    }
    InsertPosition(*finder, w, pos);
  }
}

// With the spread cut short, the walk still finds the longest match that the full spread
// finds, and what it reports is a subset of the full spread's high bytes, each no longer.
TEST_P(SpreadCandidates, ShortSpreadKeepsTheLongestMatch) {
  const SpreadCase& c = GetParam();
  const auto length = static_cast<uint32_t>(c.bytes.size());
  const SearchWindow w{c.bytes.data(), length, c.max_match, kBlockSize, c.max_match};
  auto finder = std::make_unique<MatchFinder>();
  ResetMatchFinder(*finder);
  Match full[kMaxSpreadCandidates], shortened[kMaxSpreadCandidates];
  for (uint32_t pos = 0; pos < length; ++pos) {
    const unsigned n = FindSpreadCandidates(*finder, w, pos, {kBlockSize, kAllHighBytes}, full);
    const unsigned k = FindSpreadCandidates(*finder, w, pos, {2, 3}, shortened);
    ASSERT_EQ(n == 0, k == 0) << c.name << " at " << pos;
    if (n != 0) {
      ASSERT_EQ(shortened[k - 1].length, full[n - 1].length) << c.name << " at " << pos;
    }
    std::vector<unsigned> longest(kBlockSize / 256, 0);
    for (unsigned i = 0; i < n; ++i) {
      if (full[i].length > kMinMatch) longest[full[i].distance >> 8] = full[i].length;
    }
    for (unsigned i = 0; i < k; ++i) {
      const Match m = shortened[i];
      if (m.length == kMinMatch) continue;
      ASSERT_LE(m.length, longest[m.distance >> 8]) << c.name << " at " << pos;
      ASSERT_GE(MatchLength(c.bytes.data() + pos, c.bytes.data() + pos - m.distance, m.length),
                m.length)
          << c.name << " at " << pos;
    }
    InsertPosition(*finder, w, pos);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SpreadCandidates, ::testing::ValuesIn(SpreadCases()),
                         [](const ::testing::TestParamInfo<SpreadCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace vyn::codec
