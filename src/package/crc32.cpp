// CRC-32 of the seal, in the standard table-driven form: reflected polynomial 0xEDB88320,
// initial and final value all ones (the CRC of "123456789" is 0xCBF43926). Where the
// memory model leaves room for eight tables (kCrc32Tables), eight bytes are taken per
// step ("slicing by eight"); the tables are computed on the first call.
#include "platform/common/seal.h"
#include "platform/memory_model.h"

namespace vyn::startup {
namespace {

constexpr unsigned kTableSize = 256;
uint32_t g_tables[kCrc32Tables][kTableSize];
bool g_tables_ready = false;

// Table s gives the CRC of a byte followed by s zero bytes.
void FillTables() {
  for (uint32_t n = 0; n < kTableSize; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    g_tables[0][n] = c;
  }
  for (unsigned s = 1; s < kCrc32Tables; ++s) {
    for (uint32_t n = 0; n < kTableSize; ++n) {
      const uint32_t c = g_tables[s - 1][n];
      g_tables[s][n] = (c >> 8) ^ g_tables[0][c & 0xFF];
    }
  }
  g_tables_ready = true;
}

[[maybe_unused]] inline uint32_t Word(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Eight bytes per step while eight remain; with one table, nothing.
template <unsigned Tables>
uint32_t TakeSliced(const uint32_t (&t)[Tables][kTableSize], uint32_t crc, const uint8_t*& p,
                    size_t& count) {
  if constexpr (Tables == 8) {
    for (; count >= 8; count -= 8, p += 8) {
      const uint32_t low = crc ^ Word(p);
      const uint32_t high = Word(p + 4);
      crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
            t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
  }
  return crc;
}

}  // namespace

uint32_t Crc32(uint32_t crc, const void* bytes, size_t count) {
  static_assert(kCrc32Tables == 1 || kCrc32Tables == 8, "one table or eight");
  if (!g_tables_ready) FillTables();
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  crc = TakeSliced(g_tables, ~crc, p, count);
  for (size_t i = 0; i < count; ++i) crc = g_tables[0][(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace vyn::startup
