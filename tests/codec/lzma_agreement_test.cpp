// The LZMA method's decoder against liblzma's raw decoder on over 100,000 blocks: our
// encoder at every property set and every preset (0-9, 9e) over slices of the corpus and
// generated inputs, random data, random streams behind a valid head, and each encoded block
// flipped and cut. Liblzma_reference.h states the rule by which the two must agree.
// A run of its own (ctest label "agreement"): about a minute on 8 threads.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "codec/encode/lzma_block.h"
#include "encoder_inputs.h"
#include "liblzma_reference.h"

namespace vyn::codec::testing {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr LzmaProperties kSets[] = {{3, 0, 2}, {3, 0, 0}, {0, 0, 0},
                                    {1, 0, 0}, {0, 2, 2}, {2, 0, 0}};
constexpr uint32_t kPresets[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9 | kLzmaPresetExtreme};
constexpr unsigned kEncodedPerCombination = 330;  // 66 combinations: 21,780 encoded blocks
constexpr unsigned kDamagedPerBlock = 3;          // and three damaged copies of each
constexpr unsigned kRandomStreams = 15000;

// The corpus's plain files (the bzip2-packed ones are left out), else the generated inputs.
Bytes Sources() {
  Bytes all;
  const std::filesystem::path root = VYN_CORPUS_DIR;
  for (const char* set : {"canterbury", "calgary", "large", "artificial"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / set, ec)) {
      if (entry.path().filename() == "SHA1SUM") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.insert(all.end(), std::istreambuf_iterator<char>(in), {});
    }
  }
  for (const NamedInput& input : EncoderInputs())
    all.insert(all.end(), input.bytes.begin(), input.bytes.end());
  return all;
}

// A slice of 1 to 32768 bytes, its length spread evenly on a log scale; every 16th is random.
Bytes Slice(const Bytes& sources, std::mt19937& rng) {
  const size_t length = std::min<size_t>(
      32768, static_cast<size_t>(std::exp2(std::uniform_real_distribution<double>(0, 15)(rng))));
  if (rng() % 16 == 0) return RandomBytes(length, static_cast<uint32_t>(rng()));
  const size_t at = rng() % (sources.size() - length);
  return Bytes(sources.begin() + at, sources.begin() + at + length);
}

// A flip of 1 to 8 bits anywhere after the properties, a cut, or both.
Bytes Damaged(const Bytes& block, std::mt19937& rng, unsigned kind) {
  Bytes d = block;
  if (kind != 1) {
    const unsigned flips = 1 + rng() % 8;
    for (unsigned i = 0; i < flips && d.size() > 2; ++i)
      d[2 + rng() % (d.size() - 2)] ^= static_cast<uint8_t>(1u << (rng() % 8));
  }
  if (kind != 0 && d.size() > 3) d.resize(2 + rng() % (d.size() - 2));
  return d;
}

constexpr const char* kAgreementNames[] = {"both accept",       "both reject",
                                           "only ours accepts", "only liblzma accepts",
                                           "not compared",      "disagree"};

struct Tally {
  std::atomic<unsigned> blocks{0};
  std::atomic<unsigned> by_kind[std::size(kAgreementNames)] = {};
  std::mutex lock;
  std::vector<std::string> first;  // the first few disagreements, for the failure message
  void Check(const Bytes& block, size_t expanded, const std::string& what) {
    ++blocks;
    const Agreement a = Compare(block, expanded);
    ++by_kind[static_cast<unsigned>(a)];
    if (a != Agreement::kDisagree) return;
    std::lock_guard<std::mutex> guard(lock);
    if (first.size() < 10) first.push_back(what);
  }
  unsigned Of(Agreement a) const { return by_kind[static_cast<unsigned>(a)]; }
};

void EncodedShard(const Bytes& sources, unsigned combination, Tally& tally) {
  std::mt19937 rng(combination * 7919u + 1);
  const LzmaTrial trial{kSets[combination % 6], kPresets[combination / 6]};
  Bytes block;
  for (unsigned i = 0; i < kEncodedPerCombination; ++i) {
    const Bytes data = Slice(sources, rng);
    ASSERT_TRUE(EncodeLzmaTrial(data.data(), data.size(), trial, block));
    const std::string what = "set " + std::to_string(combination % 6) + " preset " +
                             std::to_string(combination / 6) + " length " +
                             std::to_string(data.size());
    tally.Check(block, data.size(), what);
    if (OwnDecode(block, data.size()).output != data)
      tally.Check(block, 0, what + " (own round trip failed)");
    for (unsigned k = 0; k < kDamagedPerBlock; ++k)
      tally.Check(Damaged(block, rng, k), data.size(), what + " damaged " + std::to_string(k));
  }
}

// A valid head (0x03, an accepted properties byte, 0) and random bytes behind it.
void RandomShard(unsigned shard, unsigned count, Tally& tally) {
  std::mt19937 rng(shard + 100003u);
  for (unsigned i = 0; i < count; ++i) {
    const size_t expanded = 1 + rng() % 2000;
    Bytes block = RandomBytes(3 + rng() % 3000, static_cast<uint32_t>(rng()));
    block[0] = 0x03;
    block[1] = LzmaPropertiesByte(kSets[rng() % 6]);
    block[2] = 0;
    tally.Check(block, expanded, "random stream " + std::to_string(i));
  }
}

TEST(LzmaAgreement, OursAndLiblzmaAgreeOnOverAHundredThousandBlocks) {
  const Bytes sources = Sources();
  ASSERT_GT(sources.size(), 40000u);
  Tally tally;
  std::atomic<unsigned> next{0};
  const unsigned combinations = 6 * std::size(kPresets);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (unsigned c; (c = next++) < combinations + 8;) {
        if (c < combinations)
          EncodedShard(sources, c, tally);
        else
          RandomShard(c, kRandomStreams / 8, tally);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::string first;
  for (const std::string& s : tally.first) first += s + "\n";
  EXPECT_EQ(tally.Of(Agreement::kDisagree), 0u) << first;
  EXPECT_GE(tally.blocks, 100000u);
  std::cout << tally.blocks << " blocks:";
  for (unsigned k = 0; k < std::size(kAgreementNames); ++k) {
    std::cout << " " << kAgreementNames[k] << " " << tally.by_kind[k];
  }
  std::cout << "\n";
}

}  // namespace
}  // namespace vyn::codec::testing
