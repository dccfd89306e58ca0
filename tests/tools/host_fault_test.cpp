// vynpack against the host: a directory, a FIFO, a missing or unreadable file in any input
// role gives a message and exit 2 (never an exception); an output that is one of the
// inputs is refused before anything is written; extract writes a file whole or names it;
// -d creates missing parents; decompile names payloads the host can hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "installer_fixture.h"
#include "package_writer.h"
#include "script/opcodes.h"
#include "stub_fixtures.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

using namespace script;

const uint16_t kTime = DosTime(12, 30, 0);
const uint16_t kDate = DosDate(1994, 6, 15);

class HostTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    WriteFileBytes(dir / "a.txt", "hello");
    WriteFileBytes(dir / "s.vyn", "FILE \"A.TXT\" FROM \"a.txt\"\nEND\n");
    WriteFileBytes(dir / "stub.elf", ElfStub(1));
  }
  void WritePackage(const PackageWriter& p, const std::string& name = "PKG") {
    WriteFileBytes(dir / name, std::string(p.bytes.begin(), p.bytes.end()));
  }
};

// A path that is no readable file, and what vynpack says of it.
struct BadPath {
  const char* name;
  std::function<void(const std::string&)> make;  // creates it at the path
  const char* message;
  bool needs_non_root = false;  // root reads any file
};

void PrintTo(const BadPath& c, std::ostream* os) {
  *os << c.name;
}

const BadPath kBadPaths[] = {
    {"Directory", [](const std::string& p) { mkdir(p.c_str(), 0755); },
     "it is a directory, not a file"},
    {"Fifo", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "it is a FIFO, not a file"},
    {"Missing", [](const std::string&) {}, "cannot read it: No such file or directory"},
    {"Unreadable",
     [](const std::string& p) {
       WriteFileBytes(p, "x");
       chmod(p.c_str(), 0);
     },
     "cannot read it: Permission denied", true},
};

// Each role a file plays, as the arguments that name it.
struct Role {
  const char* name;
  std::vector<std::string> args;  // BAD stands for the bad path
  bool message_shown = true;      // a source is reported by the script check in its words
};

const Role kRoles[] = {
    {"test", {"test", "BAD"}},
    {"list", {"list", "BAD"}},
    {"extract", {"extract", "BAD", "-d", "out"}},
    {"decompile", {"decompile", "BAD", "-d", "out"}},
    {"script", {"build", "BAD", "-o", "OUT"}},
    {"stub", {"build", "s.vyn", "--stub", "BAD", "-o", "OUT"}},
    {"source", {"build", "src.vyn", "-o", "OUT"}, false},
};

class BadInputTest : public HostTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(BadInputTest, EveryRoleGivesAMessageAndExit2) {
  const BadPath& bad = GetParam();
  if (bad.needs_non_root && geteuid() == 0) GTEST_SKIP() << "run as root, which reads any file";
  bad.make(dir / "BAD");
  WriteFileBytes(dir / "src.vyn", "FILE \"A.TXT\" FROM \"BAD\"\nEND\n");
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.name);
    RunResult r = RunVynpack(dir.path, role.args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    if (role.message_shown) {
      EXPECT_NE(r.err.find(std::string("BAD: error: ") + bad.message), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
    }
    EXPECT_FALSE(Exists(dir / "OUT"));
    EXPECT_FALSE(Exists(dir / "out"));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BadInputTest, ::testing::ValuesIn(kBadPaths),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// build -o naming an input or no file: refused, and the input left as it was.
struct OutputCase {
  const char* name;
  std::function<void(const TempDir&)> make;  // prepares OUT
  std::vector<std::string> extra;            // more build arguments
  const char* message;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

const OutputCase kOutputCases[] = {
    {"TheScript",
     [](const TempDir& d) { link((d / "s.vyn").c_str(), (d / "OUT").c_str()); },
     {},
     "OUT: error: it is the script; nothing written"},
    {"ASource",
     [](const TempDir& d) { link((d / "a.txt").c_str(), (d / "OUT").c_str()); },
     {},
     "OUT: error: it is the source 'a.txt'; nothing written"},
    {"TheStub",
     [](const TempDir& d) { symlink("stub.elf", (d / "OUT").c_str()); },
     {"--stub", "stub.elf"},
     "OUT: error: it is the stub; nothing written"},
    {"ADirectory",
     [](const TempDir& d) { mkdir((d / "OUT").c_str(), 0755); },
     {},
     "OUT: error: it is a directory, not a file"},
    {"AFifo",
     [](const TempDir& d) { mkfifo((d / "OUT").c_str(), 0644); },
     {},
     "OUT: error: it is a FIFO, not a file"},
};

class OutputTest : public HostTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputTest, RefusedBeforeAnythingIsWritten) {
  const OutputCase& c = GetParam();
  c.make(dir);
  const std::string script = ReadFileBytes(dir / "s.vyn");
  const std::string stub = ReadFileBytes(dir / "stub.elf");
  std::vector<std::string> args = {"build", "s.vyn", "-o", "OUT", "-q", "--package-only"};
  if (!c.extra.empty()) args = {"build", "s.vyn", "-o", "OUT", "-q", c.extra[0], c.extra[1]};
  RunResult r = RunVynpack(dir.path, args);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(dir / "s.vyn"), script);
  EXPECT_EQ(ReadFileBytes(dir / "a.txt"), "hello");
  EXPECT_EQ(ReadFileBytes(dir / "stub.elf"), stub);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputTest, ::testing::ValuesIn(kOutputCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A source that gives fewer bytes than its size while the package is written (a sysfs file
// says 4096 and holds a line): the message names the script's line, not the output.
TEST_F(HostTest, ASourceCutShortIsTheScriptsError) {
  const std::string source = "/sys/devices/system/cpu/online";
  struct stat info {};
  if (stat(source.c_str(), &info) != 0 ||
      info.st_size <= static_cast<off_t>(ReadFileBytes(source).size()))
    GTEST_SKIP() << source << " is not a file that reads shorter than its size here";
  const std::string line = "FILE \"ONLINE.TXT\" FROM \"" + source + "\"";
  WriteFileBytes(dir / "cut.vyn", line + "\n");
  RunResult r = RunVynpack(dir.path, {"build", "cut.vyn", "-o", "OUT", "-q", "--package-only"});
  EXPECT_EQ(r.err, "cut.vyn:1:24: error: cannot read '" + source + "': it became shorter\n 1 | " +
                       line + "\n   |                        ^\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(Exists(dir / "OUT"));
}

// A folder of a tree that cannot be listed: named, and the walk goes on past it (it used to
// end there, and a tree with readable files was "no file in 't'"). Root lists every folder,
// so as root vynpack runs as nobody.
TEST_F(HostTest, AnUnreadableFolderOfATreeIsNamed) {
  std::filesystem::create_directories(dir / "t/locked");
  WriteFileBytes(dir / "t/locked/B.TXT", "b");
  WriteFileBytes(dir / "t/Z.TXT", "z");
  chmod((dir / "t/locked").c_str(), 0);
  chmod(dir.path.c_str(), 0777);
  RunOptions options;
  options.cwd = dir.path;
  options.args = {"pack", "t", "-o", "OUT", "-q"};
  std::string program = VYNPACK_PATH;
  if (geteuid() == 0) {
    if (!Exists("/usr/bin/setpriv")) GTEST_SKIP() << "root, and no setpriv to run as nobody";
    options.args.insert(options.args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", VYNPACK_PATH});
    program = "/usr/bin/setpriv";
  }
  RunResult r = RunProgram(program, options);
  chmod((dir / "t/locked").c_str(), 0755);
  const std::string where = "t (default script):7:15";
  EXPECT_EQ(r.err,
            where +
                ": error: 1 folder of 't' cannot be read, and its files would be "
                "missing\n 7 | FILES \"\" FROM \"t/\" DOS_NAMES AUTO\n   |               ^\n" +
                where +
                ": note: make them readable, for example with chmod a+rx:\n"
                "  t/locked: Permission denied\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(Exists(dir / "OUT"));
}

TEST_F(HostTest, ExtractNeverOverwritesThePackage) {
  PackageWriter p;
  p.File("PKG", kTime, kDate, {RawBlock("overwritten")}).Op(OP_END);
  WritePackage(p);
  RunResult r = RunVynpack(dir.path, {"extract", "PKG", "-d", "."});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "PKG: error: record 'PKG': './PKG' not written: it is the package; nothing written\n");
  EXPECT_EQ(ReadFileBytes(dir / "PKG"), std::string(p.bytes.begin(), p.bytes.end()));
}

TEST_F(HostTest, DirectoriesAreCreatedWithTheirParents) {
  PackageWriter p;
  p.File("A.TXT", kTime, kDate, {RawBlock("hello")}).Op(OP_END);
  WritePackage(p);
  EXPECT_EQ(RunVynpack(dir.path, {"extract", "PKG", "-d", "x/y/z"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "x/y/z/A.TXT"), "hello");
  EXPECT_EQ(RunVynpack(dir.path, {"decompile", "PKG", "-d", "p/q/r"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "p/q/r/files/A.TXT"), "hello");
  RunResult onto_file = RunVynpack(dir.path, {"extract", "PKG", "-d", "a.txt/sub"});
  EXPECT_EQ(onto_file.exit_code, 2);
  EXPECT_EQ(onto_file.err, "PKG: error: 'a.txt' is a file, not a directory\n");
}

// A record cut inside its second block: its first block is written, without the stamp,
// and the message names the file; the next whole record is stamped as usual.
TEST_F(HostTest, ExtractLeavesACutFileUnstamped) {
  PackageWriter p;
  p.File("WHOLE.TXT", kTime, kDate, {RawBlock("whole")});
  p.Op(OP_FILE).FileRecordBody("CUT.TXT", kTime, kDate, {RawBlock("first")});
  p.BlockBytes(RawBlock("second"));
  p.bytes.resize(p.bytes.size() - 3);
  WritePackage(p);
  RunResult r = RunVynpack(dir.path, {"extract", "PKG", "-d", "out"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "PKG: error: record 'CUT.TXT': the package ends inside it; 'out/CUT.TXT' holds its "
            "first 5 bytes only and has no stamp\n");
  EXPECT_EQ(ReadFileBytes(dir / "out/CUT.TXT"), "first");
  EXPECT_NE(ModificationTime(dir / "out/CUT.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
  EXPECT_EQ(ModificationTime(dir / "out/WHOLE.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));

  PackageWriter name_cut;
  name_cut.Op(OP_FILE).Raw("READ");
  WritePackage(name_cut);
  r = RunVynpack(dir.path, {"extract", "PKG", "-d", "out2"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "PKG: error: record 'READ': the package ends inside its name; not extracted\n");
  EXPECT_FALSE(Exists(dir / "out2/READ"));
}

// A file the host will not take whole (a file size limit of 2048 bytes): nothing is left
// of it, the message names it, and the other files are extracted.
TEST_F(HostTest, ExtractRemovesAFileNotWrittenWhole) {
  PackageWriter p;
  p.File("BIG.TXT", kTime, kDate, {RawBlock(std::string(5000, 'x'))});
  p.File("SMALL.TXT", kTime, kDate, {RawBlock("small")}).Op(OP_END);
  WritePackage(p);
  RunOptions options;
  options.cwd = dir.path;
  options.args = {
      "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", VYNPACK_PATH, "extract", "PKG", "-d",
      "out"};
  RunResult r = RunProgram("/bin/sh", options);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "PKG: error: record 'BIG.TXT': cannot write 'out/BIG.TXT' whole (File too large); "
            "nothing is left of it\n");
  EXPECT_FALSE(Exists(dir / "out/BIG.TXT"));
  EXPECT_EQ(ReadFileBytes(dir / "out/SMALL.TXT"), "small");
  EXPECT_EQ(ModificationTime(dir / "out/SMALL.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
}

// Target names of 256 to 259 characters are valid; their payloads get host names of at
// most 255 bytes, distinct and the same on every run, and the script rebuilds the package.
// The two targets differ only after their first 252 characters (28 folders deep).
TEST_F(HostTest, DecompileShortensLongPayloadNames) {
  std::string folders;
  for (int i = 0; i < 28; ++i) folders += "ABCDEFGH\\";
  const std::string first = folders + "ONE.TXT";  // 259 characters
  const std::string second = folders + "TWO.TXT";
  PackageWriter p;
  p.File(first, kTime, kDate, {RawBlock("one")});
  p.File(second, kTime, kDate, {RawBlock("two")}).Op(OP_END);
  WritePackage(p);
  RunResult r = RunVynpack(dir.path, {"decompile", "PKG", "-d", "dec"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  RunResult again = RunVynpack(dir.path, {"decompile", "PKG", "-d", "dec2"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const std::string script = ReadFileBytes(dir / "dec/setup.vyn");
  EXPECT_EQ(script, ReadFileBytes(dir / "dec2/setup.vyn"));
  std::vector<std::string> payloads;
  for (size_t at = script.find("FROM \"files/"); at != std::string::npos;
       at = script.find("FROM \"files/", at + 1)) {
    const size_t begin = at + 12;
    payloads.push_back(script.substr(begin, script.find('"', begin) - begin));
  }
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_NE(payloads[0], payloads[1]);
  for (const std::string& name : payloads) EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(ReadFileBytes(dir / "dec/files/" + payloads[0]), "one");
  EXPECT_EQ(ReadFileBytes(dir / "dec/files/" + payloads[1]), "two");
  RunResult rebuilt =
      RunVynpack(dir.path, {"build", "dec/setup.vyn", "-o", "AGAIN", "-q", "--package-only"});
  ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
  EXPECT_EQ(ReadFileBytes(dir / "AGAIN"), ReadFileBytes(dir / "PKG"));
}

}  // namespace
}  // namespace vyn::testing
