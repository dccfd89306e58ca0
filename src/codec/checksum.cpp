// Block checksum. The byte-step form: the new byte enters the low half of the register,
// the high half shifted out selects the table entry. Where the memory model leaves room
// for eight tables, the sliced form: the remainder of all bytes but the last two is a
// shift register that takes eight bytes per step (one lookup per byte, the two register
// bytes folded into the first two), and the last two bytes are added at the end.
#include "codec/checksum.h"

namespace vyn::codec {
namespace {

inline uint16_t Step(uint16_t r, uint8_t b) {
  return static_cast<uint16_t>(kCrcTable[r >> 8] ^ static_cast<uint16_t>((r << 8) | b));
}

// Four bytes per pass; a length that is no multiple of 4 takes its first one to three bytes
// alone before the first pass.
uint16_t ByteSteps(InputBytes data, uint16_t length) {
  uint16_t r = 0;
  unsigned i = 0;
  while (i < (length & 3u)) r = Step(r, data[i++]);
  for (; i < length; i += 4) {
    r = Step(r, data[i]);
    r = Step(r, data[i + 1]);
    r = Step(r, data[i + 2]);
    r = Step(r, data[i + 3]);
  }
  return r;
}

// The slice tables in zero-filled memory, computed before main by a static object: that
// costs less file space than 2 KB of stored tables, and before main no other thread can
// be reading them. With one table there is nothing to compute (and Sliced is not used).
template <unsigned Tables>
struct SliceTables {
  std::array<CrcTable, Tables> table;
  SliceTables() { table = MakeSliceTables(); }
};
template <>
struct SliceTables<1> {
  [[maybe_unused]] static constexpr std::array<CrcTable, 1> table = {kCrcTable};
};
SliceTables<kBlockChecksumTables> g_slices;

[[maybe_unused]] uint16_t Sliced(InputBytes data, uint16_t length) {
  const auto& kTables = g_slices.table;
  if (length < 2) return length == 0 ? 0 : data[0];
  const unsigned body = length - 2u;
  unsigned x = 0;  // the remainder of data[0, i) followed by two zero bytes
  unsigned i = 0;
  if constexpr (kBlockChecksumTables == 8) {
    for (; i + 8 <= body; i += 8) {
      x = kTables[7][(x >> 8) ^ data[i]] ^ kTables[6][(x & 0xFFu) ^ data[i + 1]] ^
          kTables[5][data[i + 2]] ^ kTables[4][data[i + 3]] ^ kTables[3][data[i + 4]] ^
          kTables[2][data[i + 5]] ^ kTables[1][data[i + 6]] ^ kTables[0][data[i + 7]];
    }
  }
  for (; i < body; ++i) x = ((x << 8) & 0xFFFFu) ^ kTables[0][(x >> 8) ^ data[i]];
  return static_cast<uint16_t>(x ^ (unsigned{data[body]} << 8) ^ data[body + 1]);
}

}  // namespace

uint16_t BlockChecksum(InputBytes data, uint16_t length) {
  static_assert(kBlockChecksumTables == 1 || kBlockChecksumTables == 8, "one table or eight");
  if constexpr (kBlockChecksumTables == 8) return Sliced(data, length);
  return ByteSteps(data, length);
}

}  // namespace vyn::codec
