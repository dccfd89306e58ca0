// BlockDecoder: the entry checks and their order, the example blocks of every method,
// truncated blocks, capacity cuts, and the distance rules (0 corrupt, 1 repeats, never
// before the block).
#include <gtest/gtest.h>

#include <vector>

#include "codec/block_format.h"
#include "codec/decode/match_copy.h"
#include "stream_builder.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
  int result;
  Bytes output;  // the whole output buffer, filled with 0xAA before the call
};

Decoded Decode(const Bytes& block, uint16_t capacity = 32768, uint16_t work_size = 7168) {
  Decoded d{0, Bytes(capacity, 0xAA)};
  std::vector<uint8_t> work(work_size + 1u);
  d.result = BlockDecoder(d.output.data(), capacity, block.data(),
                          static_cast<uint16_t>(block.size()), work.data(), work_size);
  return d;
}

Bytes Prefix(const Decoded& d) {
  return Bytes(d.output.begin(), d.output.begin() + std::max(d.result, 0));
}

const Bytes kNine = {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63};

struct Example {
  const char* name;
  Bytes block;
  Bytes expanded;
};

const Example kExamples[] = {
    {"plain end only", {0x0C, 0x30, 0x00}, {}},
    {"plain one literal", {0x14, 0x14, 0x60, 0x00}, {0x41}},
    {"plain literals and match", {0x14, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00}, kNine},
    {"rank list end only", {0x0D, 0x30, 0x00}, {}},
    {"rank list one literal", {0x15, 0x14, 0x60, 0x00}, {0x41}},
    {"rank list literals and match", {0x15, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00}, kNine},
    {"modelled end only", {0xFE, 0x0F}, {}},
    {"modelled one literal", {0xFE, 0x17, 0xF4, 0x1F}, {0x41}},
    {"modelled literals and match",
     {0xFE, 0x17, 0x06, 0x62, 0x18, 0x13, 0x01, 0x18, 0xF8, 0x0F},
     kNine},
    {"literal model end only", {0xFF, 0x0F}, {}},
    {"literal model one literal", {0xFF, 0x27, 0xF8, 0x1F}, {0x41}},
    {"literal model literals and match",
     {0xFF, 0x67, 0x08, 0x2E, 0x08, 0x26, 0x02, 0x30, 0xF0, 0x1F},
     kNine},
};

TEST(BlockDecoder, ExampleBlocksExpandExactly) {
  for (const auto& e : kExamples) {
    const Decoded d = Decode(e.block);
    EXPECT_EQ(d.result, static_cast<int>(e.expanded.size())) << e.name;
    EXPECT_EQ(Prefix(d), e.expanded) << e.name;
  }
}

Bytes DropLast(const Bytes& block, size_t count) {
  return Bytes(block.begin(), block.end() - count);
}

TEST(BlockDecoder, TruncatedModelledBlockMissesItsEndCode) {
  for (const auto& e : kExamples) {
    if ((e.block[0] & 7) < 6) continue;
    EXPECT_EQ(Decode(DropLast(e.block, 1)).result, DECODE_CORRUPT) << e.name;
  }
}

// In methods 0 and 1 the last byte of these blocks holds only zero bits of the end
// code, which read the same past the end of the input; one byte more loses a 1 bit.
TEST(BlockDecoder, TruncatedCycleBlockReadsZerosPastItsEnd) {
  for (const auto& e : kExamples) {
    if ((e.block[0] & 7) >= 6) continue;
    const Decoded whole = Decode(e.block);
    const Decoded one = Decode(DropLast(e.block, 1));
    EXPECT_EQ(one.result, whole.result) << e.name;
    EXPECT_EQ(one.output, whole.output) << e.name;
    EXPECT_EQ(Decode(DropLast(e.block, 2)).result, DECODE_CORRUPT) << e.name;
  }
}

TEST(BlockDecoder, EmptyInputIsCorruptBeforeAnyByteIsRead) {
  uint8_t output[4];
  uint8_t work[7168];
  EXPECT_EQ(BlockDecoder(output, 4, nullptr, 0, work, 7168), DECODE_CORRUPT);
  EXPECT_EQ(BlockDecoder(output, 4, nullptr, 0, work, 0), DECODE_CORRUPT);
}

TEST(BlockDecoder, EntryChecksComeInTheirOrderAndWriteNothing) {
  Bytes long_block(65001, 0);
  long_block[0] = 0xFF;
  long_block[1] = 0x0F;  // the end code alone, then zeros
  const Bytes accepted_length(long_block.begin(), long_block.end() - 1);
  const struct {
    const char* name;
    uint8_t first_byte;
    const Bytes* block;
    uint16_t work_size;
    int result;
  } cases[] = {
      {"method code 0, small work, long input", 0x00, &long_block, 0, DECODE_UNKNOWN_METHOD},
      {"method code 1", 0x09, &accepted_length, 7168, DECODE_UNKNOWN_METHOD},
      {"method code 2", 0xFA, &accepted_length, 7167, DECODE_UNKNOWN_METHOD},
      {"method code 3, long input", 0xFB, &long_block, 7168, DECODE_UNKNOWN_METHOD},
      {"work area 7167", 0xFF, &accepted_length, 7167, DECODE_WORK_TOO_SMALL},
      {"work area 7168", 0xFF, &accepted_length, 7168, 0},
      {"input 65001", 0xFF, &long_block, 7168, DECODE_INPUT_TOO_LONG},
      {"input 65000", 0xFF, &accepted_length, 7168, 0},
      {"both faults", 0xFF, &long_block, 7167, DECODE_WORK_TOO_SMALL},
      {"plain method, small work area", 0xFC, &accepted_length, 100, DECODE_WORK_TOO_SMALL},
  };
  for (const auto& c : cases) {
    Bytes block = *c.block;
    block[0] = c.first_byte;
    const Decoded d = Decode(block, 16, c.work_size);
    EXPECT_EQ(d.result, c.result) << c.name;
    if (c.result < 0) {
      EXPECT_EQ(d.output, Bytes(16, 0xAA)) << c.name;
    }
  }
}

TEST(BlockDecoder, RefusedCallLeavesTheWorkAreaAlone) {
  const Bytes block = {0xFF, 0x0F};
  std::vector<uint8_t> work(7167, 0x5C);
  uint8_t output[1];
  EXPECT_EQ(BlockDecoder(output, 1, block.data(), 2, work.data(), 7167), DECODE_WORK_TOO_SMALL);
  EXPECT_EQ(work, std::vector<uint8_t>(7167, 0x5C));
}

TEST(BlockDecoder, MatchCutAtTheCapacityEndsTheBlock) {
  for (const Bytes& block : {kExamples[2].block, kExamples[5].block}) {
    const Decoded d = Decode(block, 4);
    EXPECT_EQ(d.result, 4);
    EXPECT_EQ(d.output, (Bytes{0x61, 0x62, 0x63, 0x61}));
  }
}

TEST(BlockDecoder, FullOutputStandsOnlyWhileInputRemains) {
  // Method 3, nine bytes: the match that fills a capacity of 4 leaves the end code unread.
  EXPECT_EQ(Decode(kExamples[11].block, 4).result, 4);
  EXPECT_EQ(Decode(kExamples[11].block, 9).result, 9);
  // Method 2, one literal: a capacity of 0 stops at the literal marker, input remains.
  EXPECT_EQ(Decode(kExamples[7].block, 0).result, 0);
  // Method 2, one literal that uses the last input bit: the full output has no input left.
  testing::StreamBuilder b(2);
  b.Literal(0x41);
  Bytes block = b.Bytes();
  ASSERT_EQ(block.size(), 3u);  // 3 + 9 + 8 bits, 4 of them padding
  EXPECT_EQ(Decode(block, 1).result, DECODE_CORRUPT);
  b.End();
  EXPECT_EQ(Decode(b.Bytes(), 1).result, 1);
}

// A block of `method`: the literals, one match, the end code.
Bytes BlockWith(unsigned method, const Bytes& literals, unsigned length, unsigned distance) {
  testing::StreamBuilder b(method);
  for (uint8_t byte : literals) b.Literal(byte);
  b.Match(length, distance);
  b.End();
  return b.Bytes();
}

TEST(BlockDecoder, DistanceRulesHoldInEveryMethod) {
  const struct {
    const char* name;
    Bytes literals;
    unsigned length;
    unsigned distance;
    int result;
    Bytes expanded;
  } cases[] = {
      {"distance 0", {0x61}, 3, 0, DECODE_CORRUPT, {}},
      {"distance 0, length 2", {0x61}, 2, 0, DECODE_CORRUPT, {}},
      {"distance 1 repeats the previous byte", {0x61}, 5, 1, 6, Bytes(6, 0x61)},
      {"distance 2 overlapping",
       {0x61, 0x62},
       6,
       2,
       8,
       {0x61, 0x62, 0x61, 0x62, 0x61, 0x62, 0x61, 0x62}},
      {"first item a match", {}, 3, 1, DECODE_CORRUPT, {}},
      {"distance beyond the block", {0x61, 0x62}, 2, 3, DECODE_CORRUPT, {}},
      {"distance equal to the output",
       {0x61, 0x62, 0x63},
       3,
       3,
       6,
       {0x61, 0x62, 0x63, 0x61, 0x62, 0x63}},
      {"length 2, no high byte", {0x61, 0x62}, 2, 1, 4, {0x61, 0x62, 0x62, 0x62}},
  };
  for (unsigned method = 0; method < 4; ++method) {
    for (const auto& c : cases) {
      const Decoded d = Decode(BlockWith(method, c.literals, c.length, c.distance));
      EXPECT_EQ(d.result, c.result) << c.name << ", method " << method;
      if (c.result >= 0) {
        EXPECT_EQ(Prefix(d), c.expanded) << c.name << ", method " << method;
      }
    }
  }
}

TEST(BlockDecoder, PlainLengthCodesAboveTheEndCodeAreCorrupt) {
  for (unsigned code : {257u, 300u, 510u}) {
    testing::StreamBuilder b(0);
    b.Literal(0x61);
    b.Bit(1);
    b.Gamma(code);
    b.Bits(0, 16);
    EXPECT_EQ(Decode(b.Bytes()).result, DECODE_CORRUPT) << code;
  }
}

TEST(BlockDecoder, RankPositionAbove256TakesPositionZero) {
  // Position 300 in a fresh list is symbol 0, a match of length 2, and bumps position 0.
  testing::StreamBuilder b(1);
  b.Literal(0x61);
  b.Bit(1);
  b.Gamma(300);
  b.Bits(1, 8);  // distance 1
  b.Bit(1);
  b.Gamma(0);  // position 0 is still symbol 0 (its count is now 2): another length 2
  b.Bits(3, 8);
  b.Bit(1);
  b.Gamma(256);  // the end code is still at position 256
  const Decoded d = Decode(b.Bytes());
  EXPECT_EQ(d.result, 5);
  EXPECT_EQ(Prefix(d), Bytes(5, 0x61));
}

TEST(BlockDecoder, OnlyTheLowEightBitsOfAHighByteCount) {
  // Method 0: a gamma value of 256 as the distance high byte is 0. Methods 2 and 3: a
  // distance or literal symbol of 256 acts as 0.
  testing::StreamBuilder plain(0);
  plain.Literal(0x61);
  plain.Bit(1);
  plain.Gamma(1);  // length 3
  plain.Gamma(256);
  plain.Bits(1, 8);
  plain.End();
  EXPECT_EQ(Prefix(Decode(plain.Bytes())), Bytes(4, 0x61));

  testing::StreamBuilder modelled(3);
  modelled.Literal(0x61);
  modelled.Symbol(modelled.length_model(), 255);
  modelled.Symbol(modelled.literal_model(), 256);  // the byte 00
  modelled.Symbol(modelled.length_model(), 1);     // length 3
  modelled.Symbol(modelled.distance_model(), 256);
  modelled.Bits(2, 8);
  modelled.End();
  EXPECT_EQ(Prefix(Decode(modelled.Bytes())), (Bytes{0x61, 0x00, 0x61, 0x00, 0x61}));
}

TEST(BlockDecoder, FullBlockOf32768BytesIsAPositiveCount) {
  testing::StreamBuilder b(3);
  b.Literal(0x7A);
  for (int i = 0; i < 128; ++i) b.Match(256, 1);
  b.Match(255, 1);
  b.End();
  const Decoded d = Decode(b.Bytes(), 32768);
  EXPECT_EQ(d.result, 32768);
  EXPECT_EQ(d.output, Bytes(32768, 0x7A));
}

TEST(MatchCopy, EveryDistanceAndCountCopiesFrontToBack) {
  for (unsigned distance = 1; distance <= 20; ++distance) {
    for (unsigned count = 0; count <= 40; ++count) {
      Bytes fast(distance + count + 8, 0xEE);
      for (unsigned i = 0; i < distance; ++i) fast[i] = static_cast<uint8_t>(i + 1);
      Bytes slow = fast;
      CopyMatch(fast.data(), distance, distance, count);
      for (unsigned i = 0; i < count; ++i) slow[distance + i] = slow[i];
      ASSERT_EQ(fast, slow) << "distance " << distance << ", count " << count;
    }
  }
}

}  // namespace
}  // namespace vyn::codec
