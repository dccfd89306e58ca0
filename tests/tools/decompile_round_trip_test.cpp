// decompile, then build, gives back the package byte for byte at every level, with every
// method and either favor, for a bare package and for one whose LZMA blocks are fitted to
// the DOS stub, and with auto kept to the classic methods: the rebuild is given the level
// (and the target, and the method set) alone, so the script must say each file's method. The files
// hold blocks that compress well, blocks that do not (stored raw under any method), mixed blocks, a
// short file, an empty one and a console text.
#include <gtest/gtest.h>

#include <random>

#include "installer_fixture.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

constexpr size_t kBlock = 32768;

// Three blocks: random bytes, text, text with random bytes strewn in.
std::string MixedBlocks() {
  std::mt19937 random(7);
  std::string bytes;
  for (size_t i = 0; i < kBlock; ++i) bytes += static_cast<char>(random() & 0xFF);
  bytes += CompressibleText(700).substr(0, kBlock);
  const std::string letters = "aaaaabbbc \r\n";
  for (size_t i = 0; i < kBlock / 2; ++i)
    bytes += random() % 10 == 0 ? static_cast<char>(random() & 0xFF) : letters[random() % 12];
  return bytes;
}

struct RoundTripCase {
  std::string level;
  std::string method;
  std::string favor;
  bool dos = false;      // --target dos: LZMA fitted to the DOS stub's work area
  bool classic = false;  // --methods classic, given to the rebuild too (auto keeps to 0-3)
};

std::string CaseName(const RoundTripCase& c) {
  return c.level + "_" + c.method + "_" + c.favor + (c.dos ? "_dos" : "") +
         (c.classic ? "_classic" : "");
}

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << CaseName(c);
}

std::vector<RoundTripCase> EveryCase() {
  std::vector<RoundTripCase> cases;
  for (const char* level : {"fast", "default", "max"}) {
    for (const char* method : {"raw", "0", "1", "2", "3", "deflate", "lzma", "auto"}) {
      for (const char* favor : {"size", "speed"}) cases.push_back({level, method, favor});
      if (std::string(method) == "lzma" || std::string(method) == "auto")
        cases.push_back({level, method, "size", true});
      if (std::string(method) == "auto") cases.push_back({level, method, "size", false, true});
    }
  }
  return cases;
}

class DecompileRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  TempDir dir;
  void SetUp() override {
    WriteFileBytes(dir / "mixed.bin", MixedBlocks());
    WriteFileBytes(dir / "text.txt", CompressibleText(300));
    WriteFileBytes(dir / "short.txt", "short\r\n");
    WriteFileBytes(dir / "empty.txt", "");
    WriteFileBytes(dir / "welcome.txt", "Welcome\n");
    WriteFileBytes(dir / "s.vyn",
                   "SET_PATH \"C:\\APP\\\"\n"
                   "FILE \"CON\" FROM \"welcome.txt\" TIME \"2000-01-01\"\n"
                   "MAKE_DIR\n"
                   "FILE \"MIXED.BIN\" FROM \"mixed.bin\" TIME \"1994-06-15 12:30:00\"\n"
                   "FILE \"TEXT.TXT\" FROM \"text.txt\" TIME \"1994-06-15 12:30:00\"\n"
                   "ASK_SKIP \"S\"\n"
                   "FILE \"SHORT.TXT\" FROM \"short.txt\" TIME \"2010-10-10 10:10:10\"\n"
                   "FILE \"EMPTY.TXT\" FROM \"empty.txt\" TIME \"2010-10-10 10:10:10\"\n"
                   "LABEL \"S\"\n"
                   "END\n");
  }
  RunResult Build(const std::string& script, const std::string& output,
                  std::vector<std::string> options) {
    std::vector<std::string> args = {"build",          script,    "-o", output,
                                     "--package-only", "--quiet", "-j", "2"};
    if (GetParam().dos) options.insert(options.end(), {"--target", "dos"});
    if (GetParam().classic) options.insert(options.end(), {"--methods", "classic"});
    args.insert(args.end(), options.begin(), options.end());
    return RunVynpack(dir.path, args);
  }
};

TEST_P(DecompileRoundTripTest, RebuildsTheSameBytesFromTheLevelAlone) {
  const RoundTripCase& c = GetParam();
  const RunResult built =
      Build("s.vyn", "FIRST", {"--level", c.level, "--method", c.method, "--favor", c.favor});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const RunResult decompiled = RunVynpack(dir.path, {"decompile", "FIRST", "-d", "dec"});
  ASSERT_EQ(decompiled.exit_code, 0) << decompiled.err;
  const RunResult rebuilt = Build("dec/setup.vyn", "AGAIN", {"--level", c.level});
  ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
  const std::string first = ReadFileBytes(dir / "FIRST");
  const std::string again = ReadFileBytes(dir / "AGAIN");
  ASSERT_EQ(again.size(), first.size());
  const auto differ = std::mismatch(first.begin(), first.end(), again.begin());
  EXPECT_TRUE(differ.first == first.end())
      << "differ: byte " << (differ.first - first.begin() + 1) << "\n"
      << ReadFileBytes(dir / "dec/setup.vyn");
}

INSTANTIATE_TEST_SUITE_P(EveryLevelMethodAndFavor, DecompileRoundTripTest,
                         ::testing::ValuesIn(EveryCase()),
                         [](const auto& param_info) { return CaseName(param_info.param); });

}  // namespace
}  // namespace vyn::testing
