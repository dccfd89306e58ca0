// The optimal parser. Every position's candidate matches are collected once; then each
// pass prices the block with the models' real adaptive costs as the previous parse left
// them (a cost table every few dozen bytes), runs a forward dynamic program over literals
// and every match length of every candidate, and traces the cheapest path back. The parse
// that encodes smallest is kept, so a pass can never make the block larger.
#include <algorithm>
#include <limits>

#include "codec/parsers.h"

namespace vyn::codec {

namespace {

constexpr unsigned kDenseLengths = 64;  // longer candidates are priced at their full length only
constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();

// Collects the candidates of every position. Inside a match of the nice length or more the
// chains are not searched again; such positions keep the rest of that match.
void CollectCandidates(MatchFinder& f, OptimalScratch& s, const SearchWindow& w) {
  ResetMatchFinder(f);
  s.candidates.clear();
  s.first.assign(w.length + 1, 0);
  Match found[kMaxCandidates];
  Match carried{};  // the long match that covers this position
  for (uint32_t pos = 0; pos < w.length; ++pos) {
    s.first[pos] = static_cast<uint32_t>(s.candidates.size());
    if (carried.length > kMinMatch) {
      --carried.length;
      if (carried.length > kMinMatch || carried.distance <= kMaxShortDistance) {
        s.candidates.push_back(carried);
      }
    } else {
      const unsigned n = FindCandidates(f, w, pos, found);
      s.candidates.insert(s.candidates.end(), found, found + n);
      carried = (n > 0 && found[n - 1].length >= w.nice) ? found[n - 1] : Match{};
    }
    InsertPosition(f, w, pos);
  }
  s.first[w.length] = static_cast<uint32_t>(s.candidates.size());
}

inline void Relax(OptimalScratch& s, uint32_t to, uint32_t cost, LzItem item) {
  if (cost < s.cost[to]) {
    s.cost[to] = cost;
    s.step[to] = item;
  }
}

// Prices the matches of one position: lengths between the previous candidate's and this
// one's take this one's distance, the nearest that reaches them.
void RelaxMatches(OptimalScratch& s, uint32_t pos, const CostTable& t) {
  const uint32_t here = s.cost[pos];
  unsigned shorter = kMinMatch - 1;
  for (uint32_t k = s.first[pos]; k < s.first[pos + 1]; ++k) {
    const Match m = s.candidates[k];
    const uint32_t low = kLowByteBits + here;
    unsigned length = shorter + 1;
    if (length == kMinMatch) {
      if (m.distance <= kMaxShortDistance)
        Relax(s, pos + kMinMatch, low + t.length[0], {kMinMatch, m.distance});
      ++length;
    }
    const uint32_t base = low + t.distance[m.distance >> kLowByteBits];
    const unsigned dense_end = std::min<unsigned>(m.length, kDenseLengths);
    for (; length <= dense_end; ++length) {
      Relax(s, pos + length, base + t.length[length - kMinMatch],
            {static_cast<uint16_t>(length), m.distance});
    }
    if (m.length > dense_end)
      Relax(s, pos + m.length, base + t.length[m.length - kMinMatch], {m.length, m.distance});
    shorter = m.length;
  }
}

void FindCheapest(OptimalScratch& s, const uint8_t* data, uint32_t length, uint32_t segment) {
  s.cost.assign(length + 1, kUnreached);
  s.step.resize(length + 1);
  s.cost[0] = 0;
  for (uint32_t pos = 0; pos < length; ++pos) {
    const CostTable& t = s.tables[pos / segment];
    Relax(s, pos + 1, s.cost[pos] + t.literal[data[pos]], LzItem{0, data[pos]});
    RelaxMatches(s, pos, t);
  }
}

void TraceBack(const OptimalScratch& s, uint32_t length, std::vector<LzItem>& items) {
  items.clear();
  for (uint32_t pos = length; pos > 0;) {
    const LzItem item = s.step[pos];
    items.push_back(item);
    pos -= IsLiteral(item) ? 1u : item.length;
  }
  std::reverse(items.begin(), items.end());
}

}  // namespace

void ParseOptimal(MatchFinder& f, OptimalScratch& s, const uint8_t* data, uint32_t length,
                  int method, OptimalSettings settings, std::vector<LzItem>& items) {
  ParseGreedy(f, data, length, method, settings.search, items);
  EncodeItemsTraced(items, method, s.block, settings.segment, length, s.tables);
  size_t best = s.block.size();
  const SearchWindow w{data, length, MaxMatch(method), settings.search.depth, settings.search.nice};
  CollectCandidates(f, s, w);
  for (int pass = 0; pass < settings.passes; ++pass) {
    FindCheapest(s, data, length, settings.segment);
    TraceBack(s, length, s.trial);
    EncodeItemsTraced(s.trial, method, s.block, settings.segment, length, s.tables);
    if (s.block.size() < best) {
      best = s.block.size();
      items.swap(s.trial);
    }
  }
}

}  // namespace vyn::codec
