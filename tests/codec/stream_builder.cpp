// The encoding direction of each method, written for the tests only: gamma codes, the
// rank list positions of method 1, and model symbols found by running the halving
// search towards the symbol's position.
#include "stream_builder.h"

#include <algorithm>

#include "codec/rank_list.h"

namespace vyn::codec::testing {

// Writes a block in the order a decoder reads it: the constructor puts out the three method bits
// and starts the models, then Literal, Match and End append items and move the models on as
// decoding those items would. In methods 1 to 3 the bits of an item depend on the items before it,
// so calls must come in stream order. Literal and Match extend expected_ alongside, while the
// low-level writers leave it alone. RandomItems drives these calls from a random generator.
StreamBuilder::StreamBuilder(unsigned method) : method_(method) {
  Bits(method + 4, 3);
  InitModel(models_[0], 3000);
  InitModel(models_[1], 5000);
  InitModel(models_[2], 3000);
}

void StreamBuilder::Bit(unsigned bit) {
  if (bit_count_ % 8 == 0) bytes_.push_back(0);
  bytes_.back() = static_cast<uint8_t>(bytes_.back() | ((bit & 1u) << (bit_count_ % 8)));
  ++bit_count_;
}

void StreamBuilder::Bits(unsigned value, unsigned count) {
  for (unsigned i = 0; i < count; ++i) Bit(value >> i);
}

void StreamBuilder::Gamma(unsigned value) {
  if (value == 0) return Bit(1);
  // For 7, n stops at 3 because 2^4 - 2 = 14 covers it: three zeros, the 1, then 7 - 7 = 0 in
  // three bits.
  unsigned n = 1;
  while (value > (1u << (n + 1)) - 2u) ++n;
  Bits(0, n);
  Bit(1);  // the closing 1, or for n = 8 the free bit after eight zeros
  Bits(value - ((1u << n) - 1u), n);
}

// The position of `symbol`, found through symbol_at, which a frozen model keeps.
static unsigned PositionOf(const FrequencyModel& model, unsigned symbol) {
  return static_cast<unsigned>(std::find(model.symbol_at, model.symbol_at + kSymbols, symbol) -
                               model.symbol_at);
}

void StreamBuilder::Symbol(FrequencyModel& model, unsigned symbol) {
  const unsigned position = PositionOf(model, symbol);
  unsigned lo = 0;
  unsigned t = model.total;
  // Symbol 200 in a fresh model starts with t = 257: the split at 128 gives bit 1, the next at 192
  // gives bit 1, the one at 224 gives bit 0, and so on down to a single entry. A frozen model is
  // walked the same way, so its counts must remain those its tree was built from.
  while (model.freq[lo] < t) {
    unsigned s = 0;
    unsigned m = lo;
    do s += model.freq[m++];
    while (s < t / 2);
    const bool right = position >= m;
    Bit(right);
    if (right) {
      lo = m;
      t -= s;
    } else {
      t = s;
    }
  }
  if (!model.adaptive) return;
  if (model.decoded++ < model.freeze_after) {
    UpdateModel(model, static_cast<uint16_t>(position));
  } else {
    FreezeModel(model);
    model.adaptive = 0;
  }
}

void StreamBuilder::LengthCode(unsigned symbol) {
  if (method_ == 0) return Gamma(symbol);
  if (method_ == 1) {
    const unsigned position = models_[0].position_of[symbol];
    // The position goes out before the bump, because a decoder looks it up in the list as it stood
    // before this item.
    Gamma(position);
    return BumpRank(models_[0], static_cast<uint16_t>(position));
  }
  Symbol(models_[0], symbol);
}

void StreamBuilder::Literal(uint8_t byte) {
  if (method_ < 2) {
    Bit(0);
    Bits(byte, 8);
  } else if (method_ == 2) {
    Symbol(models_[0], 255);
    Bits(byte, 8);
  } else {
    Symbol(models_[0], 255);
    Symbol(models_[2], byte);
  }
  expected_.push_back(byte);
}

void StreamBuilder::Match(unsigned length, unsigned distance) {
  if (method_ < 2) Bit(1);
  LengthCode(length - 2);
  // A length of 2 carries only the low byte of the distance, so callers wanting a faithful stream
  // keep that distance at 255 or less.
  if (length > 2) {
    if (method_ < 2) {
      Gamma(distance >> 8);
    } else {
      Symbol(models_[1], distance >> 8);
    }
  }
  Bits(distance & 0xFF, 8);
  ApplyMatch(length, distance);
}

void StreamBuilder::ApplyMatch(unsigned length, unsigned distance) {
  if (distance == 0 || distance > expected_.size()) return;
  for (unsigned i = 0; i < length; ++i) expected_.push_back(expected_[expected_.size() - distance]);
}

void StreamBuilder::End() {
  if (method_ < 2) Bit(1);
  LengthCode(256);
}

std::vector<uint8_t> StreamBuilder::Bytes() const {
  return bytes_;
}

namespace {

unsigned SkewedLength(std::mt19937& rng, unsigned longest) {
  std::geometric_distribution<unsigned> extra(0.6);
  if (Draw(rng) % 400 == 0) return 2 + Draw(rng) % (longest - 1);
  return std::min(3 + extra(rng), longest);
}

unsigned RandomDistance(std::mt19937& rng, unsigned produced, unsigned length) {
  // Since produced is a divisor in each branch, it must not be 0; RandomItems ensures that by
  // opening with a literal.
  if (length == 2) return 1 + Draw(rng) % std::min(produced, 255u);
  switch (Draw(rng) % 4) {
    case 0:
      return 1 + Draw(rng) % std::min(produced, 8u);  // overlaps, D = 1 included
    case 1:
      return 1 + Draw(rng) % std::min(produced, 300u);
    default:
      return 1 + Draw(rng) % produced;
  }
}

}  // namespace

void RandomItems(StreamBuilder& b, unsigned target, std::mt19937& rng) {
  // The modelled methods use length symbol 255 to announce a literal, so their longest match is
  // one byte shorter.
  const unsigned longest = b.method() < 2 ? 257 : 256;
  std::geometric_distribution<unsigned> alphabet(0.08);
  unsigned produced = 0;
  while (produced < target) {
    const unsigned room = target - produced;
    if (produced == 0 || room < 2 || Draw(rng) % 20 < 9) {
      b.Literal(static_cast<uint8_t>(Draw(rng) % 16 == 0 ? Draw(rng) : alphabet(rng)));
      produced += 1;
      continue;
    }
    // Here room is at least 2, so the shortened length is still a valid match and the total lands
    // exactly on target.
    const unsigned length = std::min(SkewedLength(rng, longest), room);
    b.Match(length, RandomDistance(rng, produced, length));
    produced += length;
  }
}

}  // namespace vyn::codec::testing
