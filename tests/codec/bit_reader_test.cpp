// Gamma codes and windows, through the lead BitReader and the decoders' WindowReader:
// both must take the same bits and give the same values, past the end of the input too.
#include "codec/bit_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/decode/window_reader.h"
#include "stream_builder.h"

namespace vyn::codec {
namespace {

// Bits in stream order, written from bit 3 of the first byte on.
std::vector<uint8_t> StreamOf(const std::vector<int>& bits) {
  testing::StreamBuilder b(0);
  for (int bit : bits) b.Bit(static_cast<unsigned>(bit));
  return b.Bytes();
}

// One code as its bits in stream order, with the value both readers must return for it.
struct GammaCase {
  std::vector<int> bits;
  unsigned value;
};

// Zeros, a one, then as many low bits as there were zeros, lowest first; the value is that number
// less one. 0,0,1,1,0 gives 4 + 1 - 1 = 4. After eight zeros the ninth bit counts as the one
// whatever it is, so seventeen zeros give 256 - 1 = 255.
const GammaCase kGammaCases[] = {
    {{1}, 0},
    {{0, 1, 0}, 1},
    {{0, 1, 1}, 2},
    {{0, 0, 1, 1, 0}, 4},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 510},
    {{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 510},
    {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 255},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 255},
    {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 254},
};

TEST(Gamma, ValuesAndBitCountsAsCoded) {
  for (const auto& c : kGammaCases) {
    const std::vector<uint8_t> bytes = StreamOf(c.bits);
    BitReader plain = MakeBitReader(bytes.data(), static_cast<uint16_t>(bytes.size()));
    // Converted before the plain reader moves, so that both start on the same bit.
    WindowReader fast = ToWindowReader(plain);
    EXPECT_EQ(TakeGamma(plain), c.value);
    EXPECT_EQ(TakeGamma(fast), c.value);
    // The method code takes the first three bits; a 17-bit code therefore ends at bit 20, which is
    // byte 2, bit 4 for the plain reader.
    const unsigned end = 3 + static_cast<unsigned>(c.bits.size());
    EXPECT_EQ(plain.byte_position * 8u + plain.bit_position, end) << c.value;
    EXPECT_EQ(fast.bit_index, end) << c.value;
  }
}

TEST(Gamma, EveryValueRoundTripsThroughTheBuilder) {
  for (unsigned v = 0; v <= 510; ++v) {
    testing::StreamBuilder b(0);
    b.Gamma(v);
    const std::vector<uint8_t> bytes = b.Bytes();
    WindowReader fast{bytes.data(), static_cast<uint32_t>(bytes.size()), 3};
    ASSERT_EQ(TakeGamma(fast), v);
  }
}

// The buffer is one byte longer than the longest length tried, so a set bit always follows the end
// and would show in the result.
TEST(WindowReader, BitsPastTheEndReadAsZeroWhateverFollowsInMemory) {
  const uint8_t buffer[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (uint32_t length = 1; length <= 9; ++length) {
    WindowReader r{buffer, length, (length - 1) * 8 + 3};
    EXPECT_EQ(Peek(r), 0x1Fu) << "length " << length;  // 5 bits left in the last byte
    BitReader plain{buffer, static_cast<uint16_t>(length), static_cast<uint16_t>(length - 1), 3};
    EXPECT_EQ(TakeEightBits(plain), 0x1Fu);
  }
}

TEST(WindowReader, FastAndBoundedLoadsGiveTheSameBits) {
  std::vector<uint8_t> bytes(40);
  // 37 is odd, so the 40 bytes all differ.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  for (uint32_t bit = 0; bit < 8 * 40; ++bit) {
    WindowReader r{bytes.data(), 40, bit};
    const uint64_t peeked = Peek(r);
    for (unsigned k = 0; k < kPeekBits; ++k) {
      const uint32_t at = bit + k;
      // Bits count from the lowest of each byte; from bit 320 on, past byte 39, zeros are due.
      const unsigned expected = at / 8 < 40 ? (bytes[at / 8] >> (at % 8)) & 1u : 0u;
      ASSERT_EQ((peeked >> k) & 1u, expected) << bit << "+" << k;
    }
  }
}

}  // namespace
}  // namespace vyn::codec
