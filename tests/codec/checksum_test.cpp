// Block checksum: check values, the non-augmented form, and the two-bytes-per-pass and
// four-bytes-per-step loops against a one-step-per-byte loop.
#include "codec/checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyn::codec {
namespace {

uint16_t Sum(const std::string& text) {
  return BlockChecksum(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint16_t>(text.size()));
}

uint16_t OneStepPerByte(const uint8_t* data, size_t length) {
  uint16_t r = 0;
  for (size_t i = 0; i < length; ++i) {
    r = static_cast<uint16_t>(kCrcTable[r >> 8] ^ ((r << 8) | data[i]));
  }
  return r;
}

uint16_t OneStepPerByte(const std::string& text) {
  return OneStepPerByte(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(BlockChecksum, CheckValuesMatchTheUnaugmentedRemainder) {
  const struct {
    std::string data;
    uint16_t sum;
  } cases[] = {
      {"", 0x0000},
      {"a", 0x0061},
      {std::string(1, '\xFF'), 0x00FF},
      {"\x12\x34", 0x1234},
      {"ab", 0x6162},
      {"abc", 0x1EE4},
      {"123456789", 0xBEEF},
      {std::string("abc\0\0", 5), 0x9DD6},
  };
  for (const auto& c : cases) EXPECT_EQ(Sum(c.data), c.sum) << '"' << c.data << '"';
}

TEST(BlockChecksum, TableEntriesAreTheMostSignificantBitFirstOnes) {
  EXPECT_EQ(kCrcTable[0], 0x0000);
  EXPECT_EQ(kCrcTable[1], 0x1021);
  EXPECT_EQ(kCrcTable[2], 0x2042);
  EXPECT_EQ(kCrcTable[128], 0x9188);
  EXPECT_EQ(kCrcTable[255], 0x1EF0);
}

TEST(BlockChecksum, OddAndEvenLengthsAgreeWithOneStepPerByte) {
  for (const std::string text : {"12345678", "123456789", "x", "xyzzy-plugh"}) {
    EXPECT_EQ(Sum(text), OneStepPerByte(text)) << text;
  }
}

// Every length up to a few steps past the eight-byte passes, then the block sizes that
// matter, each at every start offset modulo 8 of a pseudo-random buffer.
TEST(BlockChecksum, LengthsAndAlignmentsAgreeWithOneStepPerByte) {
  std::vector<uint8_t> data(65535 + 8);
  uint32_t seed = 12345;
  for (auto& byte : data) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  std::vector<unsigned> lengths;
  for (unsigned n = 0; n <= 40; ++n) lengths.push_back(n);
  for (unsigned n : {255u, 256u, 257u, 32767u, 32768u, 33068u, 65534u, 65535u}) {
    lengths.push_back(n);
  }
  for (unsigned offset = 0; offset < 8; ++offset) {
    for (unsigned n : lengths) {
      const uint8_t* at = data.data() + offset;
      EXPECT_EQ(BlockChecksum(at, static_cast<uint16_t>(n)), OneStepPerByte(at, n))
          << "length " << n << " offset " << offset;
    }
  }
}

}  // namespace
}  // namespace vyn::codec
