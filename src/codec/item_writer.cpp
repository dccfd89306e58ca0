// The item writers of the four methods: plain bit fields (0), the rank list (1), and the
// three frequency models (2, 3); and the cost tables drawn from their state.
#include "codec/item_writer.h"

#include "codec/model_encoder.h"
#include "codec/rank_list_encoder.h"

namespace vyn::codec {

namespace {

// Distance 1000 is 3 * 256 + 232, so its high byte is 3 and its low byte 232.
inline unsigned HighByte(unsigned distance) {
  return distance >> kLowByteBits;
}
inline unsigned LowByte(unsigned distance) {
  return distance & 0xFFu;
}
// Block bytes an item stands for. A literal's length field is no byte count, so it must not be
// added to a position.
inline unsigned Covered(LzItem item) {
  return IsLiteral(item) ? 1u : item.length;
}

constexpr unsigned kFlagBits = 1;

// The coding state of one block. Method 0 uses none of it, method 1 the rank list, method 2 length
// and distance, and method 3 literal as well.
struct WriterModels {
  FrequencyModel rank_list;
  ModelEncoder length;
  ModelEncoder distance;
  ModelEncoder literal;
};

void InitWriterModels(WriterModels& m) {
  InitRankList(m.rank_list);
  InitModelEncoder(m.length, kLengthFreezeAfter);
  InitModelEncoder(m.distance, kDistanceFreezeAfter);
  InitModelEncoder(m.literal, kLiteralFreezeAfter);
}

// Methods 0 and 1: a flag bit per item; they differ only in how a length symbol (0-255 for
// lengths 2-257, 256 for the end) is coded, which `put_length` does. `on_item` sees the
// block position before every item and at the end.
template <typename PutLength, typename OnItem>
void WriteFlagged(std::span<const LzItem> items, BitWriter& w, PutLength put_length,
                  OnItem on_item) {
  uint32_t position = 0;
  for (const LzItem item : items) {
    on_item(position);
    position += Covered(item);
    if (IsLiteral(item)) {
      // The flag 0 is the lowest bit and goes out first, with the byte above it: 0x41 is written
      // as 0x82 in 9 bits.
      PutBits(w, static_cast<uint32_t>(item.value) << kFlagBits, kFlagBits + 8);
      continue;
    }
    PutBits(w, 1, kFlagBits);
    put_length(item.length - kMinMatch);
    // A match of length 2 sends no high byte, so its distance has to fit in the low byte alone.
    if (item.length > kMinMatch) PutGamma(w, HighByte(item.value));
    PutBits(w, LowByte(item.value), kLowByteBits);
  }
  on_item(position);
  PutBits(w, 1, kFlagBits);
  put_length(kEndSymbol);
}

// Methods 2 and 3: the length symbol comes first and tells whether a literal, a match or the end
// follows, so no flag bit is needed.
template <typename OnItem>
void WriteModelled(std::span<const LzItem> items, bool literal_model, BitWriter& w, WriterModels& m,
                   OnItem on_item) {
  uint32_t position = 0;
  for (const LzItem item : items) {
    on_item(position);
    position += Covered(item);
    if (IsLiteral(item)) {
      EncodeSymbol(m.length, kLiteralSymbol, w);
      if (literal_model) {
        EncodeSymbol(m.literal, item.value, w);
      } else {
        PutBits(w, item.value, 8);
      }
      continue;
    }
    // Length 256 gives symbol 254, the last one free for matches; 257 would give 255, which marks
    // a literal.
    EncodeSymbol(m.length, item.length - kMinMatch, w);
    if (item.length > kMinMatch) EncodeSymbol(m.distance, HighByte(item.value), w);
    PutBits(w, LowByte(item.value), kLowByteBits);
  }
  on_item(position);
  EncodeSymbol(m.length, kEndSymbol, w);
}

// The models belong to the caller, so `on_item` can read their state while the block is being
// written.
template <typename OnItem>
void WriteItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out,
                WriterModels& m, OnItem on_item) {
  BitWriter w = StartBlock(out, static_cast<unsigned>(method));
  switch (method) {
    case 0:
      WriteFlagged(
          items, w, [&w](unsigned symbol) { PutGamma(w, symbol); }, on_item);
      break;
    case 1:
      WriteFlagged(
          items, w, [&](unsigned symbol) { EncodeRank(m.rank_list, symbol, w); }, on_item);
      break;
    default:
      WriteModelled(items, method == 3, w, m, on_item);
      break;
  }
  FinishBlock(w);
}

// Prices in whole bits under the current state, which is left unchanged. The low byte of a
// distance is not included; the parser adds it. The end symbol has no entry, as every parse pays
// for it once.
void FillCostTable(const WriterModels& m, int method, CostTable& table) {
  uint8_t lengths[kSymbols] = {}, distances[kSymbols] = {}, literals[kSymbols] = {};
  if (method >= 2) {
    SymbolCosts(m.length, lengths);
    SymbolCosts(m.distance, distances);
    if (method == 3) SymbolCosts(m.literal, literals);
  } else if (method == 1) {
    RankCosts(m.rank_list, lengths);
  }
  for (unsigned i = 0; i < 256; ++i) {
    switch (method) {
      case 0:
      case 1:
        table.literal[i] = kFlagBits + 8;
        table.length[i] =
            static_cast<uint16_t>(kFlagBits + (method == 0 ? GammaBits(i) : lengths[i]));
        table.distance[i] = static_cast<uint16_t>(GammaBits(i));
        break;
      default:
        // With 3 bits for symbol 255 and 6 for the byte, a method 3 literal costs 9; method 2
        // would pay 3 + 8.
        table.literal[i] =
            static_cast<uint16_t>(lengths[kLiteralSymbol] + (method == 3 ? literals[i] : 8));
        table.length[i] = lengths[i];
        table.distance[i] = distances[i];
        break;
    }
  }
}

}  // namespace

void EncodeItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out) {
  WriterModels m;
  InitWriterModels(m);
  WriteItems(items, method, out, m, [](uint32_t) {});
}

// Encodes like EncodeItems and also records the costs along the block, one table per `segment`
// bytes, which must not be 0. A position's table is found at position / segment.
void EncodeItemsTraced(std::span<const LzItem> items, int method, std::vector<uint8_t>& out,
                       uint32_t segment, uint32_t block_length, std::vector<CostTable>& tables) {
  WriterModels m;
  InitWriterModels(m);
  // The extra table covers a last, partial segment: 100 bytes in segments of 32 need tables 0 to
  // 3.
  tables.resize(block_length / segment + 1);
  size_t next = 0;  // the next table to fill
  const auto due = [&](uint32_t position) {
    // A table is taken at the first item boundary at or past the middle of its segment, so it
    // stands for the state about halfway through.
    return next < tables.size() && next * segment + segment / 2 <= position;
  };
  WriteItems(items, method, out, m, [&](uint32_t position) {
    if (!due(position)) return;
    FillCostTable(m, method, tables[next++]);
    // A match can pass several middles: with segments of 32, one from 0 to 60 passes 16 and 48, so
    // tables 0 and 1 are equal.
    for (; due(position); ++next) tables[next] = tables[next - 1];  // one item, one state
  });
  // No middle was reached, as with 10 bytes in a segment of 32; the state after the end code
  // serves instead.
  if (next == 0) FillCostTable(m, method, tables[next++]);
  // Segments whose middle lies past the end of the block take the last recorded costs.
  for (; next < tables.size(); ++next) tables[next] = tables[next - 1];
}

}  // namespace vyn::codec
