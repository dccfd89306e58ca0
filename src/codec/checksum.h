// Block checksum: the plain remainder of the stored bytes modulo x^16 + x^12 + x^5 + 1
// (0x1021), most significant bit first, with nothing appended and no final xor. The
// bytes "abc" give 0x1EE4, the digits "123456789" give 0xBEEF.
#pragma once

#include <array>
#include <cstdint>

#include "memory_model.h"

namespace vyn::codec {

// Entry i: i * 256 passed through eight shift-and-xor steps with 0x1021.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i << 8;
    for (int step = 0; step < 8; ++step) {
      value = (value & 0x8000) ? ((value << 1) ^ 0x1021) : (value << 1);
    }
    table[i] = static_cast<uint16_t>(value);
  }
  return table;
}

inline constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

uint16_t BlockChecksum(InputBytes data, uint16_t length);

}  // namespace vyn::codec
