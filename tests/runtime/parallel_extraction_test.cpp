// Extraction with several worker threads gives what one thread gives: the same bytes and
// dots for records of many blocks, and after a fault in a middle block the same message,
// exit code and files: the blocks before it written, nothing of it or after it. Each case
// runs with VYN_THREADS at 1 and at several counts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"
#include "installer_run.h"
#include "package_writer.h"

namespace vyn::testing {
namespace {

constexpr size_t kBlocks = 40;

// Block i of a file: words drawn from a small vocabulary, so that it compresses, of a
// length that varies (full blocks and short ones); every third block stays raw.
std::string BlockText(size_t i) {
  static const char* const kWords[] = {"alpha ", "beta ", "gamma ", "delta\n", "epsilon ",
                                       "zeta ",  "eta ",  "theta ", "iota\n",  "kappa "};
  std::mt19937 random(static_cast<unsigned>(i) + 1);
  const size_t length = i % 5 == 4 ? 1000 + i * 37 : codec::kBlockSize;
  std::string text;
  while (text.size() < length) text += kWords[random() % 10];
  text.resize(length);
  return text;
}

Block StoredBlock(size_t i, const std::string& text) {
  if (i % 3 == 2) return RawBlock(text);
  static codec::EncoderStateHandle state = codec::MakeEncoderState();
  std::vector<uint8_t> stored;
  codec::EncodeBlock(*state, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                     codec::kMethodAuto, codec::EncodeLevel::kFast, stored);
  return CompressedBlock(static_cast<uint16_t>(text.size()), stored);
}

struct ManyBlocks {
  std::vector<Block> blocks;
  std::vector<std::string> texts;
};

const ManyBlocks& Sample() {
  static const ManyBlocks sample = [] {
    ManyBlocks m;
    for (size_t i = 0; i < kBlocks; ++i) {
      m.texts.push_back(BlockText(i));
      m.blocks.push_back(StoredBlock(i, m.texts.back()));
    }
    return m;
  }();
  return sample;
}

std::string Joined(const std::vector<std::string>& texts, size_t count) {
  std::string all;
  for (size_t i = 0; i < count; ++i) all += texts[i];
  return all;
}

class ParallelExtractionTest : public ::testing::TestWithParam<int> {
 protected:
  // Each run in a directory of its own: a process that ran threads may keep its program
  // file busy for a moment after it has been waited for, so SETUP is never rewritten.
  RunResult RunWithThreads(const PackageWriter& p, const TempDir& dir) {
    RunOptions options;
    options.env = {"VYN_THREADS=" + std::to_string(GetParam())};
    options.cwd = dir / "work";
    mkdir(options.cwd.c_str(), 0755);
    return RunProgram(MakeInstaller(dir.path, p.bytes), options);
  }
};

TEST_P(ParallelExtractionTest, ManyBlocksGiveTheSameBytesAndDots) {
  const ManyBlocks& m = Sample();
  PackageWriter p;
  p.File("BIG.DAT", 0, 0, m.blocks);
  p.File("ONE.DAT", 0, 0, {m.blocks[0]});
  p.File("NONE.DAT", 0, 0, {});
  TempDir dir;
  RunResult r = RunWithThreads(p, dir);
  EXPECT_EQ(r.out, "\nCreating BIG.DAT" + std::string(kBlocks + 1, '.') +
                       "\n\nCreating ONE.DAT..\n\nCreating NONE.DAT.\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(ReadFileBytes(dir / "work/BIG.DAT") == Joined(m.texts, kBlocks));
  EXPECT_TRUE(ReadFileBytes(dir / "work/ONE.DAT") == m.texts[0]);
  EXPECT_EQ(ReadFileBytes(dir / "work/NONE.DAT"), "");
}

TEST_P(ParallelExtractionTest, AFaultInAMiddleBlockKeepsTheBlocksBeforeIt) {
  struct Case {
    const char* name;
    size_t bad;  // 0-based
    void (*spoil)(Block&);
    const char* message;
  };
  const Case cases[] = {
      {"checksum", 23, [](Block& b) { b.checksum ^= 0x0100; }, "CRC error"},
      {"raw checksum", 17, [](Block& b) { b.checksum ^= 1; }, "CRC error"},
      {"decoder fault", 30,
       [](Block& b) {
         b.stored.resize(b.stored.size() / 2);
         b = CompressedBlock(b.expanded_length, b.stored);
       },
       "data being compressed is corrupt, or was not compressed with Vyn."},
      {"unknown method", 10,
       [](Block& b) {
         b.stored[0] &= 0xF8;
         b = CompressedBlock(b.expanded_length, b.stored);
       },
       "unknown or unsupported method"},
      {"stored too long", 12, [](Block& b) { b.stored.resize(codec::kInputBufferSize + 1, 0); },
       "Stored block too long for the input buffer"},
  };
  const ManyBlocks& m = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Block> blocks = m.blocks;
    c.spoil(blocks[c.bad]);
    PackageWriter p;
    p.File("BIG.DAT", 0, 0, blocks);
    p.File("AFTER.DAT", 0, 0, {m.blocks[1]});
    TempDir dir;
    RunResult r = RunWithThreads(p, dir);
    EXPECT_EQ(r.out, "\nCreating BIG.DAT" + std::string(c.bad + 1, '.'));
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_TRUE(ReadFileBytes(dir / "work/BIG.DAT") == Joined(m.texts, c.bad));
    EXPECT_FALSE(Exists(dir / "work/AFTER.DAT"));
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelExtractionTest, ::testing::Values(1, 2, 3, 8, 16),
                         [](const auto& run) { return "threads_" + std::to_string(run.param); });

}  // namespace
}  // namespace vyn::testing
