// EncodeBlock and StoreBlock: the level chooses the parser, kMethodAuto keeps the smallest
// of the methods allowed, and StoreBlock falls back to the raw bytes. The extra methods'
// table stands here.
#include "codec/encode/block_encoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "codec/decode/lzma_decoder.h"
#include "codec/encode/bit_writer.h"
#include "codec/encode/deflate_block.h"
#include "codec/encode/encoder_state.h"
#include "codec/encode/item_writer.h"
#include "codec/encode/lzma_block.h"
#include "codec/encode/parsers.h"

namespace vyn::codec {

namespace {

// The levels' settings (parsers.h says what each field does). Fast parses greedily;
// default and max run the optimal parser, max with deeper chains, more passes, shorter
// segments, a spread search of every block and more final parses.
constexpr HashParseSettings kFastSettings{.depth = 4, .nice = 32};
constexpr OptimalSettings kDefaultSettings{
    .search = {.depth = 512, .nice = 258},
    .passes = 4,
    .newer = 3,
    .segment = 256,
    .spread = {.steps = 0, .high_bytes = 0},  // none for text; kBinarySpread otherwise
    .stretch = 128,
    .look_ahead = 32,
    .leans = 3,
    .shapes = 1,
};
// Below the max level, the spread search of a binary block.
constexpr SpreadLimits kBinarySpread{.steps = 64, .high_bytes = 8};
constexpr OptimalSettings kMaxSettings{
    .search = {.depth = 2048, .nice = 258},
    .passes = 10,
    .newer = 1,
    .segment = 32,
    .spread = {.steps = 2048, .high_bytes = kAllHighBytes},
    .stretch = 64,
    .look_ahead = 128,
    .leans = 4,
    .shapes = 3,
};

// Method 3's matches are at most as long as any method's, so its parse suits them all.
constexpr int kWidestMethod = 3;

// Text bytes: the printable ones and tab, line feed and carriage return.
bool IsTextByte(uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
}

// True for a block of which at least nine bytes in ten are text. Below the max level only
// other blocks get a spread search, candidates at the nearest distance high bytes besides
// the longest match: in binary data matches are short and the distance code is a large
// part of their price, while in text the nearest candidates of each length do nearly as
// well, in half the time.
bool MostlyText(const uint8_t* data, uint32_t length) {
  uint32_t text = 0;
  for (uint32_t i = 0; i < length; ++i) text += IsTextByte(data[i]) ? 1u : 0u;
  return text * 10 >= length * 9;
}

constexpr ExtraMethod kExtraMethods[] = {
    {kMethodDeflate, kDeflateMethodByte, "deflate", "Deflate", true, EncodeDeflateBlock},
    {kMethodLzma, kLzmaMethodByte, "lzma", "LZMA", false, EncodeLzmaBlock},
};

}  // namespace

std::span<const ExtraMethod> ExtraMethods() {
  return kExtraMethods;
}

const ExtraMethod* FindExtraMethod(int method) {
  for (const ExtraMethod& m : kExtraMethods) {
    if (m.method == method) return &m;
  }
  return nullptr;
}

int MethodOfBlock(uint8_t first_byte) {
  const unsigned code = first_byte & ((1u << kMethodCodeBits) - 1);
  if (code >= kMethodCodeBase) return static_cast<int>(code - kMethodCodeBase);
  for (const ExtraMethod& m : kExtraMethods) {
    if (m.first_byte == first_byte) return m.method;
  }
  return kMethodUnknown;
}

std::span<const LzItem> ParseBlock(EncoderState& state, const uint8_t* data, uint32_t length,
                                   int method, EncodeLevel level) {
  switch (level) {
    case EncodeLevel::kFast:
      ParseGreedy(state.finder, data, length, method, kFastSettings, state.items);
      break;
    case EncodeLevel::kDefault: {
      OptimalSettings settings = kDefaultSettings;
      if (!MostlyText(data, length)) settings.spread = kBinarySpread;
      ParseOptimal(state.finder, state.optimal, data, length, method, settings, state.items);
      break;
    }
    case EncodeLevel::kMax:
      ParseOptimal(state.finder, state.optimal, data, length, method, kMaxSettings, state.items);
      break;
  }
  return state.items;
}

namespace {

void EncodeWithMethod(EncoderState& state, const uint8_t* data, uint32_t length, int method,
                      EncodeLevel level, std::vector<uint8_t>& out) {
  EncodeItems(ParseBlock(state, data, length, method, level), method, out);
}

}  // namespace

EncoderStateHandle MakeEncoderState() {
  return EncoderStateHandle(new EncoderState(), [](EncoderState* s) { delete s; });
}

namespace {

template <typename T>
size_t HeldBytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

size_t EncoderStateBytes(const EncoderState& state) {
  const OptimalScratch& o = state.optimal;
  return sizeof state + HeldBytes(state.items) + HeldBytes(state.candidate) +
         HeldBytes(o.candidates) + HeldBytes(o.first) + HeldBytes(o.cost) + HeldBytes(o.step) +
         HeldBytes(o.tables) + HeldBytes(o.prices) + HeldBytes(o.trial) + HeldBytes(o.committed) +
         HeldBytes(o.block);
}

namespace {

// The smallest of the four classic methods, as the level allows.
void EncodeClassic(EncoderState& state, const uint8_t* data, uint32_t size, EncodeLevel level,
                   std::vector<uint8_t>& out) {
  if (level == EncodeLevel::kMax) {
    EncodeWithMethod(state, data, size, 0, level, out);
    for (int m = 1; m < kMethods; ++m) {
      EncodeWithMethod(state, data, size, m, level, state.candidate);
      if (state.candidate.size() < out.size()) std::swap(state.candidate, out);
    }
    return;
  }
  // Below the max level one parse, made for the method of most blocks, is written by
  // every method: its items are valid in all four.
  const std::span<const LzItem> items = ParseBlock(state, data, size, kWidestMethod, level);
  EncodeItems(items, kWidestMethod, out);
  for (int m = 0; m < kWidestMethod; ++m) {
    EncodeItems(items, m, state.candidate);
    if (state.candidate.size() < out.size()) std::swap(state.candidate, out);
  }
}

bool Allows(MethodChoice choice, const ExtraMethod& m) {
  return !choice.classic_only && (choice.favor == Favor::kSize || m.fast_to_decode);
}

// Whether kMethodAuto tries the classic methods: under kSize at the max level only, since
// below it LZMA comes within 0.01 % of them at a sixth of their time (the Silesia five:
// 15,290,015 bytes and 7.9 s of CPU alone, 15,289,829 and 60.8 s with them); under kSpeed
// never; and always when classic_only leaves nothing else.
bool AllowsClassic(MethodChoice choice, EncodeLevel level) {
  return choice.classic_only || (choice.favor == Favor::kSize && level == EncodeLevel::kMax);
}

}  // namespace

void EncodeBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                 EncodeLevel level, std::vector<uint8_t>& out, MethodChoice choice) {
  const auto size = static_cast<uint32_t>(std::min<size_t>(length, kBlockSize));
  if (const ExtraMethod* extra = FindExtraMethod(method)) {
    extra->encode(data, size, level, choice, out);
    return;
  }
  if (method != kMethodAuto) {
    EncodeWithMethod(state, data, size, method, level, out);
    return;
  }
  out.clear();
  if (AllowsClassic(choice, level)) EncodeClassic(state, data, size, level, out);
  for (const ExtraMethod& m : kExtraMethods) {
    if (!Allows(choice, m)) continue;
    m.encode(data, size, level, choice, state.candidate);
    if (out.empty() || state.candidate.size() < out.size()) std::swap(state.candidate, out);
  }
}

namespace {

// A block whose order-0 spread is below this many bits per byte goes to the optimal parser
// without a probe: the literal model alone codes such bytes well below eight bits.
constexpr double kSpreadBitsPerByte = 7.5;

// Bits that a static order-0 code would take for the block, estimated from its counts.
double OrderZeroBits(const uint8_t* data, uint32_t length) {
  uint32_t counts[256] = {};
  for (uint32_t i = 0; i < length; ++i) ++counts[data[i]];
  double bits = 0;
  for (const uint32_t c : counts) {
    if (c != 0) bits += c * std::log2(static_cast<double>(length) / c);
  }
  return bits;
}

// True for a block that will not shrink: its bytes are spread almost evenly and the greedy
// parse of the fast level finds too little to pay for its codes. The optimal parser gains
// a few percent over the greedy one at most, which such a block cannot turn into a saving
// worth its time.
bool WillNotShrink(EncoderState& state, const uint8_t* data, uint32_t length) {
  if (OrderZeroBits(data, length) < kSpreadBitsPerByte * length) return false;
  ParseGreedy(state.finder, data, length, kWidestMethod, kFastSettings, state.items);
  EncodeItems(state.items, kWidestMethod, state.candidate);
  return state.candidate.size() >= length;
}

}  // namespace

bool StoreBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                EncodeLevel level, std::vector<uint8_t>& out, MethodChoice choice) {
  const auto size = static_cast<uint32_t>(std::min<size_t>(length, kBlockSize));
  // The probe writes a classic method: it speaks for the blocks that try one.
  const bool classic =
      method == kMethodAuto ? AllowsClassic(choice, level) : method >= 0 && method < kMethods;
  const bool probe = level != EncodeLevel::kFast && classic;
  if (probe && WillNotShrink(state, data, size)) method = kMethodRaw;
  if (method != kMethodRaw) {
    EncodeBlock(state, data, length, method, level, out, choice);
    if (out.size() < length) return false;
  }
  out.assign(data, data + length);
  return true;
}

}  // namespace vyn::codec
