// The optimal parser. Every position's candidate matches are collected once (at the max
// level, the longest match of every distance high byte); then each pass prices the block
// with the models' real adaptive costs as the previous parses left them (a cost table
// every few dozen bytes, averaged over the passes), runs a forward dynamic program over
// literals and every match length, each length at its cheapest candidate distance, and
// traces the cheapest path back. A last parse decides the block a stretch at a time, each
// priced with the models exactly as the items before it leave them. The parse that
// encodes smallest is kept, so a pass can never make the block larger.
#include <algorithm>
#include <iterator>
#include <limits>

#include "codec/encode/freeze_bias.h"
#include "codec/encode/item_writer.h"
#include "codec/encode/parsers.h"

namespace vyn::codec {

namespace {

constexpr unsigned kDenseLengths = 64;  // longer candidates are priced at their full length only
constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();
constexpr uint16_t kCostScale = 16;  // prices are in sixteenths of a bit
// Added to the exact price of a literal, in sixteenths of a bit, by the successive parses
// decided a stretch at a time. A lean towards literals can pay in the frozen part of a block,
// where the length model's tree gives the literal marker one bit only once its count holds
// half of the total.
constexpr int kLiteralLeans[] = {0, -16, -32, 16};
constexpr int kMaxLeans = static_cast<int>(std::size(kLiteralLeans));
// The scales of the freeze bias in the successive parses shaped towards the frozen part.
constexpr int kShapeScales[] = {4, 8, 2};
constexpr int kMaxShapes = static_cast<int>(std::size(kShapeScales));

// Folds the costs of the latest parse into the prices: the first time they are taken as
// they are, later they are averaged with the prices so far, the costs weighing `newer`
// times as much, which damps the swing between parses that each price themselves into the
// other's costs.
void UpdatePrices(OptimalScratch& s, bool first, unsigned newer) {
  s.prices.resize(s.tables.size());
  for (size_t k = 0; k < s.tables.size(); ++k) {
    const CostTable& t = s.tables[k];
    CostTable& p = s.prices[k];
    const auto fold = [&](uint16_t& price, uint16_t bits) {
      const unsigned now = bits * kCostScale;
      const unsigned weight = newer + 1;
      price = static_cast<uint16_t>(first ? now : (price + newer * now + weight / 2) / weight);
    };
    for (unsigned i = 0; i < 256; ++i) {
      fold(p.literal[i], t.literal[i]);
      fold(p.length[i], t.length[i]);
      fold(p.distance[i], t.distance[i]);
    }
  }
}

// Collects the candidates of every position. Inside a match of the nice length or more the
// chains are not searched again; such positions keep the rest of that match.
void CollectCandidates(MatchFinder& f, OptimalScratch& s, const SearchWindow& w,
                       SpreadLimits spread) {
  ResetMatchFinder(f);
  s.candidates.clear();
  s.first.assign(w.length + 1, 0);
  Match found[kMaxSpreadCandidates];
  Match carried{};  // the long match that covers this position
  for (uint32_t pos = 0; pos < w.length; ++pos) {
    s.first[pos] = static_cast<uint32_t>(s.candidates.size());
    if (carried.length > kMinMatch) {
      --carried.length;
      if (carried.length > kMinMatch || carried.distance <= kMaxShortDistance) {
        s.candidates.push_back(carried);
      }
    } else {
      const unsigned n = spread.steps != 0 ? FindSpreadCandidates(f, w, pos, spread, found)
                                           : FindCandidates(f, w, pos, found);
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

// Prices the matches of one position, whose candidates come in increasing length: each
// length takes the cheapest distance among the candidates that reach it.
void RelaxMatches(OptimalScratch& s, uint32_t pos, const CostTable& t) {
  const uint32_t low = kLowByteBits * kCostScale + s.cost[pos];
  uint32_t k = s.first[pos];
  const uint32_t end = s.first[pos + 1];
  if (k == end) return;
  if (s.candidates[k].length == kMinMatch) {
    const Match m = s.candidates[k++];
    if (m.distance <= kMaxShortDistance)
      Relax(s, pos + kMinMatch, low + t.length[0], {kMinMatch, m.distance});
  }
  uint32_t best = kUnreached;  // the cheapest distance code among the candidates seen
  uint16_t distance = 0;
  for (uint32_t j = end; j > k;) {
    const Match m = s.candidates[--j];
    const uint32_t code = t.distance[m.distance >> kLowByteBits];
    if (code <= best) {
      best = code;
      distance = m.distance;
    }
    const uint32_t base = low + best;
    const unsigned shorter = j > k ? s.candidates[j - 1].length : kMinMatch;
    unsigned length = m.length;
    if (length > kDenseLengths) {
      Relax(s, pos + length, base + t.length[length - kMinMatch], {m.length, distance});
      length = std::max<unsigned>(kDenseLengths, shorter);
    }
    for (; length > shorter; --length) {
      Relax(s, pos + length, base + t.length[length - kMinMatch],
            {static_cast<uint16_t>(length), distance});
    }
  }
}

void ScaleCosts(const CostTable& bits, CostTable& scaled) {
  for (unsigned i = 0; i < 256; ++i) {
    scaled.literal[i] = static_cast<uint16_t>(bits.literal[i] * kCostScale);
    scaled.length[i] = static_cast<uint16_t>(bits.length[i] * kCostScale);
    scaled.distance[i] = static_cast<uint16_t>(bits.distance[i] * kCostScale);
  }
}

// The cheapest path from `from` to `to`, left in s.trial, first item first. Positions
// before `exact` are priced with `now`, the later ones with the averaged prices.
void FindCheapest(OptimalScratch& s, const uint8_t* data, uint32_t from, uint32_t to,
                  uint32_t exact, const CostTable* now, uint32_t segment) {
  std::fill(s.cost.begin() + from, s.cost.begin() + to + 1, kUnreached);
  s.cost[from] = 0;
  for (uint32_t pos = from; pos < to; ++pos) {
    const CostTable& t = pos < exact ? *now : s.prices[pos / segment];
    Relax(s, pos + 1, s.cost[pos] + t.literal[data[pos]], LzItem{0, data[pos]});
    RelaxMatches(s, pos, t);
  }
  s.trial.clear();
  for (uint32_t pos = to; pos > from;) {
    const LzItem item = s.step[pos];
    s.trial.push_back(item);
    pos -= IsLiteral(item) ? 1u : item.length;
  }
  std::reverse(s.trial.begin(), s.trial.end());
}

// How a parse decided a stretch at a time leans from the exact prices: `lean` on every
// literal, and while the length model counts, `scale` times the freeze bias of `use` (none
// when `use` is null).
struct Lean {
  int literal;
  const FrozenUse* use;
  int scale;
};

void AddLean(const ItemStream& stream, Lean lean, CostTable& now) {
  int bias[kSymbols] = {};
  if (lean.use != nullptr && stream.method >= 2 && stream.length.model.adaptive) {
    FreezeBias(stream.length.model, *lean.use, lean.scale, bias);
  }
  const auto add = [](uint16_t& price, int amount) {
    price = static_cast<uint16_t>(std::max(0, price + amount));
  };
  for (uint16_t& price : now.literal) add(price, lean.literal + bias[kLiteralSymbol]);
  for (unsigned i = 0; i < kLiteralSymbol; ++i) add(now.length[i], bias[i]);
}

// A parse decided a stretch at a time: each stretch is priced with the models exactly as
// the decoder will hold them where it starts (the items before it already written), with
// the averaged prices of the earlier passes for the look-ahead behind it.
void ParseCommitted(OptimalScratch& s, const uint8_t* data, uint32_t length, int method,
                    OptimalSettings settings, Lean lean, std::vector<LzItem>& items) {
  const uint32_t stretch = settings.stretch;
  ItemStream stream;
  StartItems(stream, method, s.block);
  items.clear();
  CostTable bits, now;
  for (uint32_t from = 0; from < length;) {
    StreamCosts(stream, bits);
    ScaleCosts(bits, now);
    AddLean(stream, lean, now);
    const uint32_t to = std::min(length, from + stretch + settings.look_ahead);
    FindCheapest(s, data, from, to, from + stretch, &now, settings.segment);
    const uint32_t commit = to == length ? length : from + stretch;
    for (const LzItem item : s.trial) {
      if (from >= commit) break;
      PutItem(stream, item);
      items.push_back(item);
      from += IsLiteral(item) ? 1u : item.length;
    }
  }
  FinishItems(stream);
}

}  // namespace

void ParseOptimal(MatchFinder& f, OptimalScratch& s, const uint8_t* data, uint32_t length,
                  int method, OptimalSettings settings, std::vector<LzItem>& items) {
  ParseGreedy(f, data, length, method, settings.search, items);
  EncodeItemsTraced(items, method, s.block, settings.segment, length, s.tables);
  UpdatePrices(s, true, settings.newer);
  size_t best = s.block.size();
  const SearchWindow w{data, length, MaxMatch(method), settings.search.depth, settings.search.nice};
  CollectCandidates(f, s, w, settings.spread);
  s.cost.resize(length + 1);
  s.step.resize(length + 1);
  for (int pass = 0; pass < settings.passes; ++pass) {
    FindCheapest(s, data, 0, length, 0, nullptr, settings.segment);
    EncodeItemsTraced(s.trial, method, s.block, settings.segment, length, s.tables);
    UpdatePrices(s, false, settings.newer);
    if (s.block.size() < best) {
      best = s.block.size();
      items.swap(s.trial);
    }
  }
  if (settings.stretch == 0) return;
  const auto try_lean = [&](Lean lean) {
    ParseCommitted(s, data, length, method, settings, lean, s.committed);
    if (s.block.size() < best) {
      best = s.block.size();
      items.swap(s.committed);
    }
  };
  const int leans = std::min(settings.leans, kMaxLeans);
  for (int k = 0; k < leans; ++k) try_lean({kLiteralLeans[k], nullptr, 0});
  if (method < 2) return;
  CountFrozenUse(items, s.frozen_use);
  const int shapes = std::min(settings.shapes, kMaxShapes);
  for (int k = 0; k < shapes; ++k) try_lean({0, &s.frozen_use, kShapeScales[k]});
}

}  // namespace vyn::codec
