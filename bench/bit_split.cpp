// bit_split: where the bits of the max-level method-3 parse go, file by file: length
// symbols (adaptive and frozen part), distance high bytes, low bytes and literals, each
// against the order-0 entropy of the same symbol stream within its block. Shows which part
// of the coder or of the parse loses.
//
//   bit_split FILE...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "codec/encode/block_encoder.h"
#include "codec/encode/encoder_state.h"
#include "codec/encode/item_writer.h"

namespace {

using namespace vyn::codec;

// Totals for one kind of symbol over a whole file. Because ideal is summed from fresh counts in
// each block, it leaves out the cost of telling a decoder those counts.
struct Stream {
  double bits = 0;     // as coded
  double ideal = 0;    // order-0 entropy within each block, summed
  uint64_t count = 0;  // symbols
};

struct Split {
  Stream length_adaptive, length_frozen, distance, literal;
  uint64_t matches = 0, low_bits = 0, blocks = 0, stored = 0;
};

// Adds the bits counted in the writer to those already in out, so the difference of two positions
// is the cost of what was written between them. With 3 bytes in out and a count of 5, the position
// is 29.
uint64_t BitPosition(const BitWriter& w) {
  return w.out->size() * 8 + w.count;
}

double Entropy(const std::vector<uint32_t>& counts) {
  uint64_t n = 0;
  for (const uint32_t c : counts) n += c;
  double bits = 0;
  for (const uint32_t c : counts) {
    // Zero counts are skipped, as they would divide by zero. Counts of 3 and 1 give 3 * log2(4/3)
    // + 1 * log2(4), about 3.25 bits.
    if (c) bits += c * std::log2(static_cast<double>(n) / static_cast<double>(c));
  }
  return bits;
}

void Coded(ModelEncoder& coder, unsigned symbol, BitWriter& w, Stream& s,
           std::vector<uint32_t>& counts) {
  const uint64_t before = BitPosition(w);
  EncodeSymbol(coder, symbol, w);
  s.bits += static_cast<double>(BitPosition(w) - before);
  ++s.count;
  ++counts[symbol];
}

void SplitBlock(EncoderState& state, const uint8_t* data, uint32_t length, Split& split) {
  const auto items = ParseBlock(state, data, length, 3, EncodeLevel::kMax);
  std::vector<uint8_t> out;
  ItemStream s;
  StartItems(s, 3, out);
  std::vector<uint32_t> la(kSymbols), lf(kSymbols), d(kSymbols), l(kSymbols);
  for (const LzItem item : items) {
    // Read before the length symbol is coded, because coding it may change the model; the symbol
    // is booked under the state it is coded in.
    const bool adaptive = s.length.model.adaptive != 0;
    Stream& ls = adaptive ? split.length_adaptive : split.length_frozen;
    auto& lc = adaptive ? la : lf;
    if (IsLiteral(item)) {
      // A literal costs two symbols, a marker among the lengths and then its byte, so part of its
      // price shows up in the length lines.
      Coded(s.length, kLiteralSymbol, s.writer, ls, lc);
      Coded(s.literal, item.value, s.writer, split.literal, l);
      continue;
    }
    Coded(s.length, item.length - kMinMatch, s.writer, ls, lc);
    // A match of exactly kMinMatch has no high-byte symbol, only the low 8 bits below. For a
    // longer match with value 0x1234, 0x12 goes through the model and 0x34 is written as plain
    // bits.
    if (item.length > kMinMatch) Coded(s.distance, item.value >> 8, s.writer, split.distance, d);
    PutBits(s.writer, item.value & 0xFF, 8);
    ++split.matches;
    split.low_bits += 8;
  }
  // Has to come before out.size() is read: until then bits may still wait in the writer, and
  // stored would miss them.
  FinishItems(s);
  split.length_adaptive.ideal += Entropy(la);
  split.length_frozen.ideal += Entropy(lf);
  split.distance.ideal += Entropy(d);
  split.literal.ideal += Entropy(l);
  split.stored += out.size();
  ++split.blocks;
}

void Print(const char* name, const Stream& s) {
  // The factor after x can fall below 1, because an adaptive model may follow changes inside a
  // block that a single set of counts averages out.
  std::printf("  %-16s %9.0f bytes %8llu symbols %6.3f bits each, order-0 %9.0f (x%.3f)\n", name,
              s.bits / 8, static_cast<unsigned long long>(s.count),
              s.count ? s.bits / static_cast<double>(s.count) : 0, s.ideal / 8,
              s.ideal > 0 ? s.bits / s.ideal : 0);
}

}  // namespace

int main(int argc, char** argv) {
  auto state = MakeEncoderState();
  for (int a = 1; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Split split;
    for (size_t at = 0; at < bytes.size(); at += kBlockSize) {
      const auto n = static_cast<uint32_t>(std::min<size_t>(kBlockSize, bytes.size() - at));
      SplitBlock(*state, bytes.data() + at, n, split);
    }
    std::printf("%s: %zu bytes, %llu blocks, method 3 max %llu bytes, %llu matches\n", argv[a],
                bytes.size(), static_cast<unsigned long long>(split.blocks),
                static_cast<unsigned long long>(split.stored),
                static_cast<unsigned long long>(split.matches));
    Print("length adaptive", split.length_adaptive);
    Print("length frozen", split.length_frozen);
    Print("distance high", split.distance);
    Print("literal", split.literal);
    std::printf("  %-16s %9llu bytes\n", "low bytes",
                static_cast<unsigned long long>(split.low_bits / 8));
  }
  return 0;
}
