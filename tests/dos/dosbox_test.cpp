// The DOS programs of the sub-build run in DOSBox: HELLO.EXE proves the toolchain (exact
// streams and exit code, stack depth), PROBE.EXE what DOS gives a program started by the
// harness (environment, own path, handles, stamps, far buffers), and the harness itself
// keeps parallel runs apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "arithmetic_digest.h"
#include "dosbox_run.h"

namespace vyn::testing {
namespace {

class DosBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    if (DosProgramPath("RUNNER.EXE").empty()) GTEST_SKIP() << "the DOS programs were not built";
  }

  static DosRunOptions Program(const std::string& exe, const std::string& name) {
    DosRunOptions options;
    options.program = DosProgramPath(exe);
    options.program_name = name;
    return options;
  }

  // PROBE.EXE's "key=value" lines, for one key.
  static std::string Probed(const std::string& out, const std::string& key) {
    std::smatch match;
    std::regex line("(^|\n)" + key + "=([^\r]*)\r\n");
    return std::regex_search(out, match, line) ? match[2].str() : "(no line)";
  }
};

TEST_F(DosBoxTest, HelloStreamsAndExitCodeAreExact) {
  DosRunOptions options = Program("HELLO.EXE", "HELLO.EXE");
  options.args = {"x", "y"};
  options.input = "typed\r\n";
  DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(run.out, "hello\r\n13579\r\n1311768467463790\r\n[x][y]read:typed\r\n");
  EXPECT_EQ(run.err, "to stderr\r\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.termination, 0);
  EXPECT_TRUE(run.files.empty());
  RecordProperty("seconds", std::to_string(run.seconds));
}

// crt0 paints the stack; with VYN_STACK_REPORT set the exit reports the deepest use. An
// overflow would leave no painted byte and report the whole reserve.
TEST_F(DosBoxTest, HelloStackUseStaysInsideItsReserve) {
  DosRunOptions options = Program("HELLO.EXE", "HELLO.EXE");
  options.environment = {{"VYN_STACK_REPORT", "1"}};
  DosRunResult run = RunInDosBox(options);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.err, match, std::regex("stack: (\\d+) of (\\d+) bytes\r\n")))
      << run.err;
  int used = std::stoi(match[1]), reserve = std::stoi(match[2]);
  EXPECT_EQ(reserve, 16384);
  EXPECT_GT(used, 0);
  EXPECT_LT(used, reserve / 4);
  RecordProperty("stack_bytes", used);
}

TEST_F(DosBoxTest, ChildSeesSetVariablesComspecAndItsFullPath) {
  DosRunOptions options = Program("PROBE.EXE", "SETUP.EXE");
  options.environment = {{"VYN_PROBE", "two words"}, {"vyn_lower", "x"}};
  DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(Probed(run.out, "path"), "C:\\SETUP.EXE");
  EXPECT_EQ(Probed(run.out, "COMSPEC"), "Z:\\COMMAND.COM");
  EXPECT_EQ(Probed(run.out, "VYN_PROBE"), "two words");
  EXPECT_EQ(Probed(run.out, "vyn_lower"), "(unset)") << "DOSBox's SET keeps lower-case names";
  EXPECT_EQ(Probed(run.out, "VYN_LOWER"), "x");
  EXPECT_EQ(run.exit_code, 0);
}

// The runner's handles are files on D: (4400h: bit 7 clear, drive number 3 in the low bits).
TEST_F(DosBoxTest, RedirectedStandardHandlesAreFiles) {
  DosRunResult run = RunInDosBox(Program("PROBE.EXE", "PROBE.EXE"));
  for (const char* handle : {"stdin", "stdout", "stderr"}) {
    EXPECT_EQ(Probed(run.out, handle), "0003") << handle;
  }
}

// DOSBox keeps the time of the last write, not the stamp given with 5701h: installed files'
// stamps cannot be checked in DOSBox. Should this start to fail, stamps have become testable.
TEST_F(DosBoxTest, MountedFolderIgnoresSetFileStamp) {
  DosRunResult run = RunInDosBox(Program("PROBE.EXE", "PROBE.EXE"));
  EXPECT_EQ(Probed(run.out, "stamp").substr(0, 5), "lost ") << run.out;
  EXPECT_EQ(run.files.count("STAMP.TXT"), 1u);
}

TEST_F(DosBoxTest, PlacedFilesAndFarBuffersReachTheDisk) {
  DosRunOptions options = Program("PROBE.EXE", "PROBE.EXE");
  options.files = {{"SUB/PLACED.TXT", "placed text"}};
  DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(Probed(run.out, "placed"), "placed text");
  EXPECT_EQ(Probed(run.out, "far"), "same");
  std::string expected(4096, '\0');
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i * 7);
  EXPECT_EQ(run.files["FAR.BIN"], expected);
  EXPECT_EQ(run.files["SUB/PLACED.TXT"], "placed text");
}

// COMSPEC /C through 4B00h: the child writes into the redirected output, and its change of
// directory stays in force for the parent, as the installer's DOS commands need.
TEST_F(DosBoxTest, ComspecChildSharesOutputAndCurrentDirectory) {
  DosRunOptions options = Program("PROBE.EXE", "PROBE.EXE");
  options.files = {{"SUB/PLACED.TXT", "x"}};
  DosRunResult run = RunInDosBox(options);
  EXPECT_NE(run.out.find("\r\nfrom the child\r\necho=0000\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(Probed(run.out, "cd"), "0000");
  EXPECT_EQ(Probed(run.out, "cwd"), "SUB");
}

// The program keeps only what it needs (max = min extra paragraphs, then AH=4Ah): the largest
// free block must stay big enough for a command interpreter and a real program.
TEST_F(DosBoxTest, LeavesConventionalMemoryForChildren) {
  DosRunResult run = RunInDosBox(Program("PROBE.EXE", "PROBE.EXE"));
  unsigned long paragraphs = std::stoul(Probed(run.out, "free"), nullptr, 16);
  EXPECT_GE(paragraphs * 16, 512ul * 1024) << run.out;
  RecordProperty("free_bytes", std::to_string(paragraphs * 16));
}

TEST_F(DosBoxTest, FailedAssertReportsOnStandardErrorAndExits255) {
  DosRunOptions options = Program("PROBE.EXE", "PROBE.EXE");
  options.args = {"now"};
  DosRunResult run = RunInDosBox(options);
  EXPECT_TRUE(std::regex_match(run.err, std::regex("Assertion failed: argc < 2 && \"PROBE.EXE "
                                                   "takes no arguments\", .*probe\\.cpp:\\d+\r\n")))
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_code, 255);
}

// 64-bit arithmetic as 16-bit code (inline sequences and compiler_helpers.cpp) gives what the
// host's native arithmetic gives, digest by digest.
TEST_F(DosBoxTest, SixteenBitArithmeticMatchesNative) {
  namespace t = vyn::dos_test;
  volatile uint64_t values[t::kEdgeCount];
  for (int i = 0; i < t::kEdgeCount; ++i) values[i] = t::kEdgeValues[i];
  t::Digest native[t::kOperations];
  t::DigestAll(values, native);
  DosRunResult run = RunInDosBox(Program("HELPERS.EXE", "HELPERS.EXE"));
  for (int op = 0; op < t::kOperations; ++op) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", native[op].hash);
    EXPECT_EQ(Probed(run.out, t::kOperationNames[op]), hex) << t::kOperationNames[op];
  }
}

TEST_F(DosBoxTest, ParallelRunsKeepTheirOwnStreams) {
  std::vector<std::future<DosRunResult>> runs;
  for (int i = 0; i < 4; ++i) {
    DosRunOptions options = Program("HELLO.EXE", "HELLO.EXE");
    options.input = "run " + std::to_string(i);
    runs.push_back(std::async(std::launch::async, RunInDosBox, options));
  }
  for (int i = 0; i < 4; ++i) {
    DosRunResult run = runs[i].get();
    EXPECT_EQ(run.out.substr(run.out.find("read:")), "read:run " + std::to_string(i));
    EXPECT_EQ(run.exit_code, 3);
  }
}

}  // namespace
}  // namespace vyn::testing
