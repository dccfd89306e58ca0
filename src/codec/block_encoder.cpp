// EncodeBlock and StoreBlock: the level chooses the parser, kMethodAuto keeps the smallest
// of the four methods, and StoreBlock falls back to the raw bytes.
#include "codec/block_encoder.h"

#include <algorithm>
#include <utility>

#include "codec/encoder_state.h"
#include "codec/item_writer.h"
#include "codec/parsers.h"

namespace vyn::codec {

namespace {

constexpr HashParseSettings kFastSettings{4, 32};
constexpr OptimalSettings kDefaultSettings{{64, 258}, 1, 128, false};
constexpr OptimalSettings kMaxSettings{{1024, 258}, 6, 32, true};

}  // namespace

std::span<const LzItem> ParseBlock(EncoderState& state, const uint8_t* data, uint32_t length,
                                   int method, EncodeLevel level) {
  switch (level) {
    case EncodeLevel::kFast:
      ParseGreedy(state.finder, data, length, method, kFastSettings, state.items);
      break;
    case EncodeLevel::kDefault:
      ParseOptimal(state.finder, state.optimal, data, length, method, kDefaultSettings,
                   state.items);
      break;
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
         HeldBytes(o.tables) + HeldBytes(o.prices) + HeldBytes(o.trial) + HeldBytes(o.block);
}

void EncodeBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                 EncodeLevel level, std::vector<uint8_t>& out) {
  const auto size = static_cast<uint32_t>(std::min<size_t>(length, kBlockSize));
  if (method != kMethodAuto) {
    EncodeWithMethod(state, data, size, method, level, out);
    return;
  }
  EncodeWithMethod(state, data, size, 0, level, out);
  for (int m = 1; m < kMethods; ++m) {
    EncodeWithMethod(state, data, size, m, level, state.candidate);
    if (state.candidate.size() < out.size()) std::swap(state.candidate, out);
  }
}

bool StoreBlock(EncoderState& state, const uint8_t* data, size_t length, int method,
                EncodeLevel level, std::vector<uint8_t>& out) {
  if (method != kMethodRaw) {
    EncodeBlock(state, data, length, method, level, out);
    if (out.size() < length) return false;
  }
  out.assign(data, data + length);
  return true;
}

}  // namespace vyn::codec
