// vynpack test and extract expand the blocks of a record on several threads and read a
// large file through a mapping; neither changes what they report or write. Records of
// many blocks (compressed and raw) come out byte for byte, and with a bad block in the
// middle (a later one bad too) only the first is named, nothing of the record is
// extracted and the records after it are. Each case runs with VYN_THREADS at 1 and at
// several counts, on a package read whole and on one large enough to be mapped.
#include <gtest/gtest.h>
#include <sched.h>

#include <random>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"
#include "inspect/block_expander.h"
#include "inspect/package_bytes.h"
#include "package_writer.h"
#include "script/opcodes.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

constexpr size_t kBlocks = 40;
constexpr size_t kHeaderBytes = 6;

// Block i: words from a small vocabulary, full blocks and short ones, every third raw.
std::string BlockText(size_t i) {
  static const char* const kWords[] = {"red ",    "green ",  "blue\n", "cyan ", "magenta ",
                                       "yellow ", "black\n", "white ", "grey ", "brown "};
  std::mt19937 random(static_cast<unsigned>(i) + 11);
  std::string text;
  const size_t length = i % 7 == 6 ? 500 + i * 41 : codec::kBlockSize;
  while (text.size() < length) text += kWords[random() % 10];
  text.resize(length);
  return text;
}

struct Record {
  std::vector<std::string> texts;
  std::vector<Block> blocks;
  std::string Joined() const {
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
  }
};

const Record& Many() {
  static const Record record = [] {
    Record r;
    codec::EncoderStateHandle state = codec::MakeEncoderState();
    for (size_t i = 0; i < kBlocks; ++i) {
      r.texts.push_back(BlockText(i));
      const std::string& t = r.texts.back();
      if (i % 3 == 2) {
        r.blocks.push_back(RawBlock(t));
        continue;
      }
      std::vector<uint8_t> stored;
      codec::EncodeBlock(*state, reinterpret_cast<const uint8_t*>(t.data()), t.size(),
                         codec::kMethodAuto, codec::EncodeLevel::kFast, stored);
      r.blocks.push_back(CompressedBlock(static_cast<uint16_t>(t.size()), stored));
    }
    return r;
  }();
  return record;
}

// Raw blocks of noise that take a package past the size from which files are mapped.
const Record& Filler() {
  static const Record record = [] {
    Record r;
    std::mt19937 random(5);
    for (size_t bytes = 0; bytes <= pack::kMapFilesFrom; bytes += codec::kBlockSize) {
      std::string t(codec::kBlockSize, '\0');
      for (char& c : t) c = static_cast<char>(random());
      r.texts.push_back(t);
      r.blocks.push_back(RawBlock(t));
    }
    return r;
  }();
  return record;
}

// test and extract count their workers as the stub does: held to one processor, the
// process expands on one by default however many the machine has, and VYN_THREADS is read
// by the stub's rule (digits only, 0 the default) with the tools' cap of 256.
TEST(ExpandJobsTest, CountsTheProcessorsOfTheProcessAndReadsVynThreadsAsTheStubDoes) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  struct Case {
    const char* setting;
    unsigned jobs;
  };
  const Case cases[] = {{nullptr, 1}, {"0", 1},     {" 4", 1},    {"+4", 1},
                        {"4", 4},     {"256", 256}, {"1000", 256}};
  for (const Case& c : cases) {
    if (c.setting) {
      setenv("VYN_THREADS", c.setting, 1);
    } else {
      unsetenv("VYN_THREADS");
    }
    EXPECT_EQ(pack::ExpandJobs(), c.jobs) << (c.setting ? c.setting : "(unset)");
  }
  unsetenv("VYN_THREADS");
  sched_setaffinity(0, sizeof saved, &saved);
}

struct Setting {
  int threads;
  bool mapped;
};

void PrintTo(const Setting& s, std::ostream* os) {
  *os << s.threads << (s.threads == 1 ? " thread, " : " threads, ")
      << (s.mapped ? "mapped" : "read");
}

class ParallelReadTest : public ::testing::TestWithParam<Setting> {
 protected:
  TempDir dir;

  // Writes FIRST.DAT (filler when mapped), BIG.DAT with `big`, LAST.DAT; returns the file
  // offset of BIG.DAT's first block header.
  size_t WritePackage(const std::vector<Block>& big) {
    PackageWriter p;
    p.File("FIRST.DAT", 0, 0, GetParam().mapped ? Filler().blocks : Many().blocks);
    const size_t first_block = p.bytes.size() + 2 + sizeof "BIG.DAT" + 4;
    p.File("BIG.DAT", 0, 0, big);
    p.File("LAST.DAT", 0, 0, {Many().blocks[0]});
    p.Op(script::OP_END);
    WriteFileBytes(dir / "PACKAGE", std::string(p.bytes.begin(), p.bytes.end()));
    return first_block;
  }
  const Record& First() const { return GetParam().mapped ? Filler() : Many(); }
  RunResult Vynpack(const std::vector<std::string>& args) {
    return RunVynpack(dir.path, args, {"VYN_THREADS=" + std::to_string(GetParam().threads)});
  }
};

TEST_P(ParallelReadTest, ManyBlocksComeOutByteForByte) {
  WritePackage(Many().blocks);
  RunResult test = Vynpack({"test", "PACKAGE"});
  EXPECT_EQ(test.out, "FIRST.DAT: ok\nBIG.DAT: ok\nLAST.DAT: ok\n");
  EXPECT_EQ(test.exit_code, 0) << test.err;
  RunResult extract = Vynpack({"extract", "PACKAGE", "-d", "out"});
  EXPECT_EQ(extract.err, "");
  EXPECT_EQ(extract.exit_code, 0);
  EXPECT_TRUE(ReadFileBytes(dir / "out/FIRST.DAT") == First().Joined());
  EXPECT_TRUE(ReadFileBytes(dir / "out/BIG.DAT") == Many().Joined());
  EXPECT_TRUE(ReadFileBytes(dir / "out/LAST.DAT") == Many().texts[0]);
}

TEST_P(ParallelReadTest, OnlyTheFirstBadBlockIsNamedAndTheRecordIsNotExtracted) {
  struct Case {
    const char* name;
    size_t bad;  // 0-based; block 33 is spoilt as well
    const char* fault;
  };
  const Case cases[] = {
      {"compressed, checksum", 22, "CRC error"},
      {"raw, checksum", 17, "CRC error"},
      {"compressed, decoder", 25,
       "data being compressed is corrupt, or was not compressed with Vyn."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Block> big = Many().blocks;
    if (std::string(c.name).find("decoder") != std::string::npos) {
      big[c.bad].stored.resize(big[c.bad].stored.size() / 2);
      big[c.bad] = CompressedBlock(big[c.bad].expanded_length, big[c.bad].stored);
    } else {
      big[c.bad].checksum ^= 0x0101;
    }
    big[33].checksum ^= 1;
    const size_t first_block = WritePackage(big);
    size_t offset = first_block;
    for (size_t b = 0; b < c.bad; ++b) offset += kHeaderBytes + big[b].stored.size();
    const std::string block = "block " + std::to_string(c.bad + 1);
    RunResult test = Vynpack({"test", "PACKAGE"});
    EXPECT_EQ(test.out, "FIRST.DAT: ok\nBIG.DAT: " + block + " at offset " +
                            std::to_string(offset) + ": " + c.fault + "\nLAST.DAT: ok\n");
    EXPECT_EQ(test.exit_code, 1);
    RunResult extract = Vynpack({"extract", "PACKAGE", "-d", "out"});
    EXPECT_EQ(extract.err, std::string("PACKAGE: error: record 'BIG.DAT': ") + block + ": " +
                               c.fault + "; not extracted\n");
    EXPECT_EQ(extract.exit_code, 1);
    EXPECT_FALSE(Exists(dir / "out/BIG.DAT"));
    EXPECT_TRUE(ReadFileBytes(dir / "out/FIRST.DAT") == First().Joined());
    EXPECT_TRUE(ReadFileBytes(dir / "out/LAST.DAT") == Many().texts[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelReadTest,
                         ::testing::Values(Setting{1, false}, Setting{4, false}, Setting{16, false},
                                           Setting{1, true}, Setting{16, true}),
                         [](const auto& run) {
                           return "threads_" + std::to_string(run.param.threads) +
                                  (run.param.mapped ? "_mapped" : "_in_memory");
                         });

}  // namespace
}  // namespace vyn::testing
