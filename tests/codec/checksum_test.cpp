// Block checksum: check values, the non-augmented form, and the two-bytes-per-pass loop
// against a one-step-per-byte loop.
#include "codec/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace vyn::codec {
namespace {

uint16_t Sum(const std::string& text) {
  return BlockChecksum(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint16_t>(text.size()));
}

uint16_t OneStepPerByte(const std::string& text) {
  uint16_t r = 0;
  for (unsigned char b : text) r = static_cast<uint16_t>(kCrcTable[r >> 8] ^ ((r << 8) | b));
  return r;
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

}  // namespace
}  // namespace vyn::codec
