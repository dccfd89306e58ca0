// Block checksum: the plain remainder of the stored bytes modulo x^16 + x^12 + x^5 + 1
// (0x1021), most significant bit first, with nothing appended and no final xor. The
// bytes "abc" give 0x1EE4, the digits "123456789" give 0xBEEF.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::codec {

using CrcTable = std::array<uint16_t, 256>;

// Entry i: i * 256 passed through eight shift-and-xor steps with 0x1021.
constexpr CrcTable MakeCrcTable() {
  CrcTable table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i << 8;
    for (int step = 0; step < 8; ++step) {
      value = (value & 0x8000) ? ((value << 1) ^ 0x1021) : (value << 1);
    }
    table[i] = static_cast<uint16_t>(value);
  }
  return table;
}

inline constexpr CrcTable kCrcTable = MakeCrcTable();

// Table k (k = 0 to kBlockChecksumTables - 1): the remainder of the byte i followed by
// k + 2 zero bytes; table 0 is kCrcTable. Used to take several bytes per step. Table 0 is
// made afresh, not copied, so that a program that computes the tables at start holds no
// stored copy of kCrcTable.
constexpr std::array<CrcTable, kBlockChecksumTables> MakeSliceTables() {
  std::array<CrcTable, kBlockChecksumTables> tables{};
  tables[0] = MakeCrcTable();
  for (unsigned k = 1; k < kBlockChecksumTables; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      const unsigned before = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((before << 8) ^ tables[0][before >> 8]);
    }
  }
  return tables;
}

uint16_t BlockChecksum(InputBytes data, uint16_t length);

}  // namespace vyn::codec
