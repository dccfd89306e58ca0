// The item writers of the four methods: plain bit fields (0), the rank list (1), and the
// three frequency models (2, 3); and the cost tables drawn from their state.
#include "codec/encode/item_writer.h"

#include "codec/encode/rank_list_encoder.h"

namespace vyn::codec {

namespace {

inline unsigned HighByte(unsigned distance) {
  return distance >> kLowByteBits;
}
inline unsigned LowByte(unsigned distance) {
  return distance & 0xFFu;
}
// A literal's length field is 0, so its one byte is supplied here; otherwise positions would stand
// still across literals.
inline unsigned Covered(LzItem item) {
  return IsLiteral(item) ? 1u : item.length;
}

constexpr unsigned kFlagBits = 1;

// Methods 0 and 1 code a length symbol (0-255 for lengths 2-257, 256 for the end) as its
// gamma code or as the gamma code of its rank.
void PutFlaggedLength(ItemStream& s, unsigned symbol) {
  if (s.method == 0) {
    PutGamma(s.writer, symbol);
  } else {
    EncodeRank(s.rank_list, symbol, s.writer);
  }
}

void PutFlagged(ItemStream& s, LzItem item) {
  BitWriter& w = s.writer;
  if (IsLiteral(item)) {
    // Bit 0 goes out first, so shifting the byte up by one puts a 0 flag ahead of it: 0x41 becomes
    // the nine-bit field 0x82.
    PutBits(w, static_cast<uint32_t>(item.value) << kFlagBits, kFlagBits + 8);
    return;
  }
  PutBits(w, 1, kFlagBits);
  PutFlaggedLength(s, item.length - kMinMatch);
  // A length-2 match carries no high byte, so a distance above 255 would silently lose its upper
  // bits here.
  if (item.length > kMinMatch) PutGamma(w, HighByte(item.value));
  PutBits(w, LowByte(item.value), kLowByteBits);
}

void PutModelled(ItemStream& s, LzItem item) {
  BitWriter& w = s.writer;
  if (IsLiteral(item)) {
    EncodeSymbol(s.length, kLiteralSymbol, w);
    if (s.method == 3) {
      EncodeSymbol(s.literal, item.value, w);
    } else {
      PutBits(w, item.value, 8);
    }
    return;
  }
  // The longest match allowed here, 256, gives symbol 254; a length of 257 would give 255 and be
  // written as the literal marker.
  EncodeSymbol(s.length, item.length - kMinMatch, w);
  if (item.length > kMinMatch) EncodeSymbol(s.distance, HighByte(item.value), w);
  PutBits(w, LowByte(item.value), kLowByteBits);
}

// `on_item` sees the block position before every item and at the end.
template <typename OnItem>
void WriteItems(std::span<const LzItem> items, ItemStream& s, OnItem on_item) {
  uint32_t position = 0;
  for (const LzItem item : items) {
    // Called before the item is written, so the models still hold only the earlier items.
    on_item(position);
    position += Covered(item);
    PutItem(s, item);
  }
  on_item(position);
  FinishItems(s);
}

}  // namespace

void StartItems(ItemStream& s, int method, std::vector<uint8_t>& out) {
  s.method = method;
  InitRankList(s.rank_list);
  InitModelEncoder(s.length, kLengthFreezeAfter);
  InitModelEncoder(s.distance, kDistanceFreezeAfter);
  InitModelEncoder(s.literal, kLiteralFreezeAfter);
  s.writer = StartBlock(out, static_cast<unsigned>(method));
}

void PutItem(ItemStream& s, LzItem item) {
  if (s.method < 2) {
    PutFlagged(s, item);
  } else {
    PutModelled(s, item);
  }
}

void FinishItems(ItemStream& s) {
  if (s.method < 2) {
    // The end is flagged like a match, but its symbol 256 lies one above the 255 of the longest
    // match, 257.
    PutBits(s.writer, 1, kFlagBits);
    PutFlaggedLength(s, kEndSymbol);
  } else {
    EncodeSymbol(s.length, kEndSymbol, s.writer);
  }
  FinishBlock(s.writer);
}

// The eight bits of a distance's low byte are in no entry, so the price of a match must add them.
// Under methods 2 and 3, length[255] is the literal marker's cost, not a match's.
void StreamCosts(const ItemStream& s, CostTable& table) {
  uint8_t lengths[kSymbols] = {}, distances[kSymbols] = {}, literals[kSymbols] = {};
  if (s.method >= 2) {
    SymbolCosts(s.length, lengths);
    SymbolCosts(s.distance, distances);
    if (s.method == 3) SymbolCosts(s.literal, literals);
  } else if (s.method == 1) {
    RankCosts(s.rank_list, lengths);
  }
  for (unsigned i = 0; i < 256; ++i) {
    if (s.method < 2) {
      table.literal[i] = kFlagBits + 8;
      table.length[i] =
          static_cast<uint16_t>(kFlagBits + (s.method == 0 ? GammaBits(i) : lengths[i]));
      table.distance[i] = static_cast<uint16_t>(GammaBits(i));
    } else {
      table.literal[i] =
          static_cast<uint16_t>(lengths[kLiteralSymbol] + (s.method == 3 ? literals[i] : 8));
      table.length[i] = lengths[i];
      table.distance[i] = distances[i];
    }
  }
}

void EncodeItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out) {
  ItemStream s;
  StartItems(s, method, out);
  WriteItems(items, s, [](uint32_t) {});
}

void EncodeItemsTraced(std::span<const LzItem> items, int method, std::vector<uint8_t>& out,
                       uint32_t segment, uint32_t block_length, std::vector<CostTable>& tables) {
  ItemStream s;
  StartItems(s, method, out);
  // `segment` must not be 0. A block of 600 bytes in segments of 256 gets three tables, with
  // middles at 128, 384 and 640; the last is never reached and is filled by the copying loop at
  // the end.
  tables.resize(block_length / segment + 1);
  size_t next = 0;  // the next table to fill
  const auto due = [&](uint32_t position) {
    return next < tables.size() && next * segment + segment / 2 <= position;
  };
  WriteItems(items, s, [&](uint32_t position) {
    if (!due(position)) return;
    StreamCosts(s, tables[next++]);
    // With segments of 32, a 256-byte match from position 0 passes eight middles, 16 to 240, at
    // once.
    for (; due(position); ++next) tables[next] = tables[next - 1];  // one item, one state
  });
  // Reached when no item boundary got to the first middle, as with 100 bytes and a segment of 256.
  // The state after the end code then serves, and the loop below has a table to copy.
  if (next == 0) StreamCosts(s, tables[next++]);
  for (; next < tables.size(); ++next) tables[next] = tables[next - 1];
}

}  // namespace vyn::codec
