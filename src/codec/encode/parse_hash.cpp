// Greedy parsing over the hash chains: the longest match at every position, dropping
// matches that cost more than the literals they replace.
#include <algorithm>

#include "codec/encode/parsers.h"

namespace vyn::codec {

namespace {

// In method 3 a literal costs a few bits, so two literals beat a length-2 match and a
// length-3 match only pays when its distance high byte is small.
constexpr uint32_t kFarShortMatch = 4096;

bool Worthwhile(Match m, int method) {
  if (m.length == 0) return false;
  if (method != 3) return true;
  if (m.length == kMinMatch) return false;
  return m.length > 3 || m.distance <= kFarShortMatch;
}

// Clears the parse and the chains for a new block.
SearchWindow StartParse(MatchFinder& f, const uint8_t* data, uint32_t length, int method,
                        HashParseSettings s, std::vector<LzItem>& items) {
  items.clear();
  ResetMatchFinder(f);
  return SearchWindow{data, length, MaxMatch(method), s.depth, s.nice};
}

void PushLiteral(std::vector<LzItem>& items, uint8_t byte) {
  items.push_back(LzItem{0, byte});
}

void PushMatch(std::vector<LzItem>& items, Match m) {
  items.push_back(LzItem{m.length, m.distance});
}

// Enters the positions [from, to) into the chains.
void InsertRange(MatchFinder& f, const SearchWindow& w, uint32_t from, uint32_t to) {
  for (uint32_t p = from; p < to; ++p) InsertPosition(f, w, p);
}

Match Search(const MatchFinder& f, const SearchWindow& w, int method, uint32_t pos) {
  const Match m = FindLongest(f, w, pos);
  return Worthwhile(m, method) ? m : Match{};
}

}  // namespace

void ParseGreedy(MatchFinder& f, const uint8_t* data, uint32_t length, int method,
                 HashParseSettings settings, std::vector<LzItem>& items) {
  const SearchWindow w = StartParse(f, data, length, method, settings, items);
  uint32_t pos = 0;
  while (pos < length) {
    const Match m = Search(f, w, method, pos);
    if (m.length == 0) {
      PushLiteral(items, data[pos]);
      InsertPosition(f, w, pos++);
      continue;
    }
    PushMatch(items, m);
    InsertRange(f, w, pos, pos + m.length);
    pos += m.length;
  }
}

}  // namespace vyn::codec
