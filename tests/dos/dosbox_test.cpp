// The DOS programs of the sub-build run in DOSBox: HELLO.EXE proves the toolchain (exact
// streams and exit code, stack depth), PROBE.EXE what DOS gives a program started by the
// harness (environment, own path, handles, stamps, far buffers), and the harness itself
// keeps parallel runs apart and types keys at the console.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "arithmetic_digest.h"
#include "codec/encode/block_encoder.h"
#include "dosbox_run.h"
#include "installer_run.h"

namespace vyn::testing {
namespace {

namespace codec = vyn::codec;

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

// The keys are typed ahead at the console, well past the BIOS's own 15; more than the
// runner's buffer holds fail the run before the program starts.
TEST_F(DosBoxTest, KeysTypedAheadReachTheConsoleAndTooManyFailLoudly) {
  DosRunOptions options = Program("HELLO.EXE", "HELLO.EXE");
  const std::string line(40, 'k');  // HELLO.EXE reads 64 bytes; DOSBox adds an LF to the CR
  options.keys = line + "\r";
  DosRunResult run = RunInDosBox(options);
  EXPECT_NE(run.out.find("read:" + line + "\r\n"), std::string::npos) << run.out;
  options.keys = std::string(1024, 'k');
  try {
    RunInDosBox(options);
    ADD_FAILURE() << "1024 keys were typed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("could not type the keys: KEYS 3"), std::string::npos)
        << e.what();
  }
}

// The runtime's exec against DIRTY.EXE, a child that spoils every register it can: KEEPS.EXE
// finds each of its own as it set it (exec_check.S names a bit for each that changed).
TEST_F(DosBoxTest, ExecGivesBackEveryRegisterAChildSpoils) {
  DosRunOptions options = Program("KEEPS.EXE", "KEEPS.EXE");
  options.args = {"C:\\DIRTY.EXE"};
  options.files = {{"DIRTY.EXE", ReadFileBytes(DosProgramPath("DIRTY.EXE"))}};
  const DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(run.out, "kept\r\nchild 0000\r\n");
  EXPECT_EQ(run.exit_code, 0);
}

// crt0's processor check, in 8086 code before any 32-bit instruction: a 386 passes it (the
// installer itself, with an empty package, and HELLO.EXE); NO386.EXE is HELLO.EXE on a test
// build of the check that sets no FLAGS bit, so a 386 looks like a 286 and takes the refusal.
TEST_F(DosBoxTest, TheProcessorCheckPassesOnA386) {
  DosRunOptions hello = Program("HELLO.EXE", "HELLO.EXE");
  hello.cpu_type = "386";
  const DosRunResult run = RunInDosBox(hello);
  EXPECT_EQ(run.out.rfind("hello\r\n", 0), 0u) << run.out;
  EXPECT_EQ(run.exit_code, 3);
  DosRunOptions setup = Program("VYNSETUP.EXE", "SETUP.EXE");
  setup.cpu_type = "386";
  const DosRunResult installer = RunInDosBox(setup);
  EXPECT_EQ(installer.out, "\r\n");  // an empty package reads as END
  EXPECT_EQ(installer.err, "");
  EXPECT_EQ(installer.exit_code, 0);
}

TEST_F(DosBoxTest, TheProcessorCheckRefusesWhatIsNotA386) {
  const DosRunResult run = RunInDosBox(Program("NO386.EXE", "NO386.EXE"));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "This program needs a 386 or later processor");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.termination, 0);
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

// The file and directory services on a mounted folder. Two DOSBox traits show here: the
// read-only attribute is accepted but not kept (a read-only target cannot be tested in
// DOSBox), and AH=01h reads a redirected standard input without echoing the key into
// standard output (the installer reads 3Fh and echoes with 40h when handle 0 is a file).
TEST_F(DosBoxTest, FileAndDirectoryServicesOnAMountedFolder) {
  DosRunOptions options = Program("FILES.EXE", "FILES.EXE");
  options.files = {{"LIST/B.TXT", "b"}, {"LIST/A.TXT", "a"}, {"LIST/C.DAT", "c"}};
  options.input = "Yes";
  DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(run.out,
            "mkdir=ok\r\nmkdir_again=error 0005\r\nmkdir_no_parent=error 0003\r\n"
            "chdir=ok\r\ncwd=NEWDIR\r\nchdir_root=ok\r\n"
            "set_readonly=ok\r\nattributes=0020\r\nopen_readonly_for_write=ok\r\n"
            "attributes_missing=error 0002\r\n"
            "find=A.TXT B.TXT C.DAT \r\n"
            "drive=0002\r\ndrives=001A\r\ndrive_after_set=0003\r\n"
            "key=\r\nkey_code=0059\r\n");
  EXPECT_EQ(run.files.count("RO.TXT"), 1u);
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(DosBoxTest, WriteThroughNullPointerIsReportedAtExit) {
  DosRunOptions options = Program("PROBE.EXE", "PROBE.EXE");
  options.args = {"NULL"};
  DosRunResult run = RunInDosBox(options);
  EXPECT_EQ(run.err, "null pointer write\r\n");
  EXPECT_EQ(run.exit_code, 0);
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

// Text-like data: words from a small vocabulary, so every method finds matches and literals.
std::string BlockData() {
  const char* const words[] = {"disk ",     "file ", "install ",   "the ",   "DOS ",
                               "setup\r\n", "a ",    "directory ", "drive ", "C:\\GAMES\\ "};
  std::string data;
  uint32_t state = 12345;
  while (data.size() < 32768) {
    state = state * 1103515245u + 12345u;
    data += (state >> 16) % 7 == 0 ? std::string(1, static_cast<char>(state >> 8))
                                   : std::string(words[(state >> 16) % 10]);
  }
  data.resize(32768);
  return data;
}

// The installer's decoder as 16-bit code, on near output and a far input segment: a full
// block of every method expands exactly, within the 16 KB stack.
TEST_F(DosBoxTest, DecoderExpandsEveryMethodAsSixteenBitCode) {
  std::string data = BlockData();
  auto state = codec::MakeEncoderState();
  // LZMA at its default properties (lc 3): the literals' probabilities on the stack.
  for (int method : {0, 1, 2, 3, codec::kMethodDeflate, codec::kMethodLzma}) {
    std::vector<uint8_t> stored;
    codec::EncodeBlock(*state, reinterpret_cast<const uint8_t*>(data.data()), data.size(), method,
                       codec::EncodeLevel::kDefault, stored);
    std::string block = {static_cast<char>(data.size() & 0xFF),
                         static_cast<char>(data.size() >> 8)};
    block.append(stored.begin(), stored.end());
    DosRunOptions options = Program("DECODE.EXE", "DECODE.EXE");
    options.files = {{"BLOCK.BIN", block}};
    options.environment = {{"VYN_STACK_REPORT", "1"}};
    DosRunResult run = RunInDosBox(options);
    EXPECT_EQ(Probed(run.out, "result"), "32768") << "method " << method;
    EXPECT_TRUE(run.files["OUT.BIN"] == data) << "method " << method;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.err, match, std::regex("stack: (\\d+) of 16384"))) << run.err;
    EXPECT_LT(std::stoi(match[1]), 16384) << "method " << method;
    RecordProperty("stack_method_" + std::to_string(method), match[1].str());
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
