// The fast engine against the reference decoder: generated blocks long enough for every
// model to halve and freeze, every capacity cut of a block, damaged blocks and random
// bytes with each method code. Results and whole output buffers must be identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "codec/block_format.h"
#include "reference_decoder.h"
#include "stream_builder.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

struct Outcome {
  int result;
  Bytes output;
  bool operator==(const Outcome&) const = default;
};

Outcome Fast(const Bytes& block, uint16_t capacity) {
  Outcome o{0, Bytes(capacity, 0x5A)};
  static uint16_t work[kWorkAreaSize / 2];
  o.result =
      BlockDecoder(o.output.data(), capacity, block.data(), static_cast<uint16_t>(block.size()),
                   work, static_cast<uint16_t>(kWorkAreaSize));
  return o;
}

Outcome Reference(const Bytes& block, uint16_t capacity) {
  Outcome o{0, Bytes(capacity, 0x5A)};
  o.result = reference::DecodeBlock(o.output.data(), capacity, block.data(),
                                    static_cast<uint16_t>(block.size()),
                                    static_cast<uint16_t>(kWorkAreaSize));
  return o;
}

// Builds a block of `target` bytes; the builder is left for inspection.
Bytes Generate(testing::StreamBuilder& b, unsigned target, std::mt19937& rng) {
  testing::RandomItems(b, target, rng);
  b.End();
  return b.Bytes();
}

TEST(Agreement, GeneratedBlocksExpandToTheirItemsInBothDecoders) {
  std::mt19937 rng(1);
  for (unsigned method = 0; method < 4; ++method) {
    for (unsigned target : {1u, 2u, 77u, 4000u, 32768u, 32768u}) {
      testing::StreamBuilder b(method);
      const Bytes block = Generate(b, target, rng);
      const Outcome fast = Fast(block, 32768);
      ASSERT_EQ(fast.result, static_cast<int>(target)) << "method " << method;
      ASSERT_TRUE(std::equal(b.expected().begin(), b.expected().end(), fast.output.begin()));
      ASSERT_EQ(fast, Reference(block, 32768)) << "method " << method << ", " << target;
    }
  }
}

TEST(Agreement, LongBlocksHalveAndFreezeEveryModel) {
  std::mt19937 rng(2);
  for (unsigned method : {2u, 3u}) {
    testing::StreamBuilder b(method);
    const Bytes block = Generate(b, 32768, rng);
    EXPECT_EQ(b.length_model().adaptive, 0);
    EXPECT_EQ(b.distance_model().adaptive, 0)
        << "only " << b.distance_model().decoded << " distances";
    if (method == 3) {
      EXPECT_EQ(b.literal_model().adaptive, 0) << b.literal_model().decoded;
    }
    ASSERT_EQ(Fast(block, 32768), Reference(block, 32768));
  }
}

// Item patterns that drive the adaptive models to their edges: one count so large that
// the total halves again and again, every symbol arriving late from the back of the
// list (moves of more than 8 places, sums raised over many positions), long runs of
// equal counts, and a dominant symbol that changes in the middle of the block.
struct ModelStress {
  const char* name;
  unsigned (*literal)(unsigned i);
  unsigned (*length)(unsigned i);
};

constexpr ModelStress kStresses[] = {
    {"one literal, then every byte", [](unsigned i) { return i < 5000 ? 65u : i % 256; },
     [](unsigned i) { return 3 + i % 7; }},
    {"every byte in turn", [](unsigned i) { return i % 256; },
     [](unsigned i) { return 2 + (i / 256) % 250; }},
    {"a few alike", [](unsigned i) { return 97 + i % 4; }, [](unsigned i) { return 4 + i % 2; }},
    {"dominant symbol changes", [](unsigned i) { return i < 3500 ? 32u : 200 + i % 3; },
     [](unsigned i) { return i < 1500 ? 2u : 250u - i % 5; }},
};

TEST(Agreement, ModelsPushedToTheirEdges) {
  for (unsigned method : {2u, 3u}) {
    for (const ModelStress& stress : kStresses) {
      testing::StreamBuilder b(method);
      unsigned produced = 0;
      for (unsigned i = 0; produced < 30000; ++i) {
        b.Literal(static_cast<uint8_t>(stress.literal(i)));
        ++produced;
        const unsigned length = std::min(stress.length(i), 30000 - produced);
        if (length < 2) continue;
        const unsigned reach = length == 2 ? std::min(produced, 255u) : produced;  // no high byte
        b.Match(length, 1 + (i * 263u) % reach);
        produced += length;
      }
      b.End();
      const Bytes block = b.Bytes();
      const Outcome fast = Fast(block, 32768);
      ASSERT_EQ(fast.result, static_cast<int>(produced)) << stress.name << ", method " << method;
      ASSERT_EQ(fast, Reference(block, 32768)) << stress.name << ", method " << method;
    }
  }
}

TEST(Agreement, EveryCapacityCutOfABlock) {
  std::mt19937 rng(3);
  for (unsigned method = 0; method < 4; ++method) {
    testing::StreamBuilder b(method);
    const Bytes block = Generate(b, 600, rng);
    for (unsigned capacity = 0; capacity <= 601; ++capacity) {
      const auto cap = static_cast<uint16_t>(capacity);
      ASSERT_EQ(Fast(block, cap), Reference(block, cap)) << "method " << method << ", " << capacity;
    }
  }
}

TEST(Agreement, DamagedBlocks) {
  std::mt19937 rng(4);
  for (unsigned method = 0; method < 4; ++method) {
    testing::StreamBuilder b(method);
    const Bytes block = Generate(b, 20000, rng);
    for (int trial = 0; trial < 60; ++trial) {
      Bytes damaged = block;
      for (int flips = 1 + trial % 3; flips > 0; --flips) {
        damaged[3 + testing::Draw(rng) % (damaged.size() - 3)] ^=
            static_cast<uint8_t>(1u << (testing::Draw(rng) % 8));
      }
      if (trial % 5 == 0) damaged.resize(damaged.size() - 1 - testing::Draw(rng) % 50);
      ASSERT_EQ(Fast(damaged, 32768), Reference(damaged, 32768)) << method << "/" << trial;
    }
  }
}

TEST(Agreement, RandomBytesWithEachMethodCode) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 20000; ++trial) {
    Bytes input(1 + testing::Draw(rng) % 400);
    for (auto& byte : input) byte = static_cast<uint8_t>(testing::Draw(rng));
    input[0] = static_cast<uint8_t>((input[0] & ~7u) | (4 + trial % 4));
    const auto capacity = static_cast<uint16_t>(testing::Draw(rng) % 3000);
    ASSERT_EQ(Fast(input, capacity), Reference(input, capacity)) << trial;
  }
}

}  // namespace
}  // namespace vyn::codec
