// The item writers of the four methods: plain bit fields (0), the rank list (1), and the
// three frequency models (2, 3).
#include "codec/item_writer.h"

#include "codec/model_encoder.h"
#include "codec/rank_list_encoder.h"

namespace vyn::codec {

namespace {

constexpr unsigned kByteBits = 8;

inline unsigned HighByte(unsigned distance) {
  return distance >> kByteBits;
}
inline unsigned LowByte(unsigned distance) {
  return distance & 0xFFu;
}

// Methods 0 and 1: a flag bit per item; they differ only in how a length symbol (0-255 for
// lengths 2-257, 256 for the end) is coded, which `put_length` does.
template <typename PutLength>
void WriteFlagged(std::span<const LzItem> items, BitWriter& w, PutLength put_length) {
  for (const LzItem item : items) {
    if (IsLiteral(item)) {
      PutBits(w, static_cast<uint32_t>(item.value) << 1, 1 + kByteBits);
      continue;
    }
    PutBits(w, 1, 1);
    put_length(item.length - kMinMatch);
    if (item.length > kMinMatch) PutGamma(w, HighByte(item.value));
    PutBits(w, LowByte(item.value), kByteBits);
  }
  PutBits(w, 1, 1);
  put_length(kEndSymbol);
}

struct Models {
  ModelEncoder length;
  ModelEncoder distance;
  ModelEncoder literal;
};

void WriteModelled(std::span<const LzItem> items, bool literal_model, BitWriter& w) {
  Models m;
  InitModelEncoder(m.length, kLengthFreezeAfter);
  InitModelEncoder(m.distance, kDistanceFreezeAfter);
  InitModelEncoder(m.literal, kLiteralFreezeAfter);
  for (const LzItem item : items) {
    if (IsLiteral(item)) {
      EncodeSymbol(m.length, kLiteralSymbol, w);
      if (literal_model) {
        EncodeSymbol(m.literal, item.value, w);
      } else {
        PutBits(w, item.value, kByteBits);
      }
      continue;
    }
    EncodeSymbol(m.length, item.length - kMinMatch, w);
    if (item.length > kMinMatch) EncodeSymbol(m.distance, HighByte(item.value), w);
    PutBits(w, LowByte(item.value), kByteBits);
  }
  EncodeSymbol(m.length, kEndSymbol, w);
}

}  // namespace

void EncodeItems(std::span<const LzItem> items, int method, std::vector<uint8_t>& out) {
  BitWriter w = StartBlock(out, static_cast<unsigned>(method));
  switch (method) {
    case 0:
      WriteFlagged(items, w, [&w](unsigned symbol) { PutGamma(w, symbol); });
      break;
    case 1: {
      FrequencyModel list;
      InitRankList(list);
      WriteFlagged(items, w, [&](unsigned symbol) { EncodeRank(list, symbol, w); });
      break;
    }
    default:
      WriteModelled(items, method == 3, w);
      break;
  }
  FinishBlock(w);
}

}  // namespace vyn::codec
