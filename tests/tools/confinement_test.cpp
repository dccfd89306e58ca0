// extract and decompile against what is already in their directory: a link planted there
// (to a folder outside, to a file outside, to a file that does not exist yet, to a file
// inside) is named, left as it is and never written through, while the other files are
// written; and names with control bytes are escaped in every message and listing and
// replaced in host file names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "inspect/confined_output.h"
#include "installer_fixture.h"
#include "package_writer.h"
#include "script/opcodes.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

using namespace script;

const uint16_t kTime = DosTime(12, 30, 0);
const uint16_t kDate = DosDate(1994, 6, 15);

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n < 0 ? "" : std::string(target, static_cast<size_t>(n));
}

// A link planted below the output directory and the record that would go through it.
struct PlantedLink {
  const char* name;
  const char* link;    // below the output directory
  const char* target;  // what the link names
  const char* record;  // the record's name in the package
  const char* error;   // after "PKG: error: ", with OUT for the output directory
};

void PrintTo(const PlantedLink& c, std::ostream* os) {
  *os << c.name;
}

const PlantedLink kExtractLinks[] = {
    {"FolderLinkOutside", "LINK", "../outside", "LINK\\X.TXT",
     "record 'LINK\\X.TXT': not extracted: 'OUT/LINK' is a symbolic link, not followed and left "
     "as it is"},
    {"DeeperFolderLink", "SUB/LINK", "../../outside", "SUB\\LINK\\X.TXT",
     "record 'SUB\\LINK\\X.TXT': not extracted: 'OUT/SUB/LINK' is a symbolic link, not followed "
     "and left as it is"},
    {"FileLinkOutside", "KEEP.TXT", "../outside/keep.txt", "KEEP.TXT",
     "record 'KEEP.TXT': 'OUT/KEEP.TXT' not written: it is a symbolic link, not followed and left "
     "as it is"},
    {"DanglingLinkOutside", "NEW.TXT", "../outside/new.txt", "NEW.TXT",
     "record 'NEW.TXT': 'OUT/NEW.TXT' not written: it is a symbolic link, not followed and left "
     "as it is"},
    {"FileLinkInside", "SAME.TXT", "OK.TXT", "SAME.TXT",
     "record 'SAME.TXT': 'OUT/SAME.TXT' not written: it is a symbolic link, not followed and left "
     "as it is"},
};

class PlantedLinkTest : public ::testing::TestWithParam<PlantedLink> {
 protected:
  TempDir dir;
  void SetUp() override {
    mkdir((dir / "outside").c_str(), 0755);
    WriteFileBytes(dir / "outside/keep.txt", "keep");
  }
  // The package: the record through the link, then OK.TXT.
  void WritePackage(const std::string& record) {
    PackageWriter p;
    p.File(record, kTime, kDate, {RawBlock("through")});
    p.File("OK.TXT", kTime, kDate, {RawBlock("ok")}).Op(OP_END);
    WriteFileBytes(dir / "PKG", std::string(p.bytes.begin(), p.bytes.end()));
  }
  void Plant(const std::string& out, const PlantedLink& c) {
    mkdir((dir / out).c_str(), 0755);
    mkdir((dir / (out + "/SUB")).c_str(), 0755);
    ASSERT_EQ(symlink(c.target, (dir / (out + "/" + c.link)).c_str()), 0);
  }
  // `command` on PKG with -d `out`: its status and messages, and outside/keep.txt as it was.
  void ExpectRun(const std::string& command, const std::string& out, int status,
                 const std::string& messages) {
    RunResult r = RunVynpack(dir.path, {command, "PKG", "-d", out});
    EXPECT_EQ(r.exit_code, status) << command << " -d " << out;
    EXPECT_EQ(r.err, messages) << command << " -d " << out;
    EXPECT_EQ(ReadFileBytes(dir / "outside/keep.txt"), "keep");
  }
  // Nothing outside changed, and the link is as it was planted.
  void ExpectUntouched(const std::string& out, const PlantedLink& c) {
    EXPECT_EQ(ReadFileBytes(dir / "outside/keep.txt"), "keep");
    EXPECT_FALSE(Exists(dir / "outside/X.TXT"));
    EXPECT_FALSE(Exists(dir / "outside/new.txt"));
    EXPECT_EQ(LinkTarget(dir / (out + "/" + c.link)), c.target);
  }
};

std::string WithOutput(std::string text, const std::string& out) {
  for (size_t at; (at = text.find("OUT")) != std::string::npos;) text.replace(at, 3, out);
  return text;
}

TEST_P(PlantedLinkTest, ExtractNamesTheLinkAndWritesTheOtherFiles) {
  const PlantedLink& c = GetParam();
  WritePackage(c.record);
  Plant("out", c);
  ExpectRun("extract", "out", 1, "PKG: error: " + WithOutput(c.error, "out") + "\n");
  ExpectUntouched("out", c);
  EXPECT_EQ(ReadFileBytes(dir / "out/OK.TXT"), "ok");
  EXPECT_EQ(ModificationTime(dir / "out/OK.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, ::testing::ValuesIn(kExtractLinks),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// decompile writes DIR/files/NAME and DIR/setup.vyn: a link at either, or files/ itself a
// link, is named and left alone.
TEST_F(PlantedLinkTest, DecompileNeverWritesThroughALink) {
  WritePackage("KEEP.TXT");
  mkdir((dir / "dec").c_str(), 0755);
  mkdir((dir / "dec/files").c_str(), 0755);
  ASSERT_EQ(symlink("../../outside/keep.txt", (dir / "dec/files/KEEP.TXT").c_str()), 0);
  ExpectRun("decompile", "dec", 1,
            "PKG: error: 'dec/files/KEEP.TXT' not written: it is a symbolic link, not followed "
            "and left as it is\n");
  EXPECT_EQ(LinkTarget(dir / "dec/files/KEEP.TXT"), "../../outside/keep.txt");
  EXPECT_EQ(ReadFileBytes(dir / "dec/files/OK.TXT"), "ok");
  EXPECT_NE(ReadFileBytes(dir / "dec/setup.vyn").find("FROM \"files/OK.TXT\""), std::string::npos);

  mkdir((dir / "dec2").c_str(), 0755);
  ASSERT_EQ(symlink("../outside/keep.txt", (dir / "dec2/setup.vyn").c_str()), 0);
  ExpectRun("decompile", "dec2", 1,
            "PKG: error: 'dec2/setup.vyn' not written: it is a symbolic link, not followed and "
            "left as it is\n");

  mkdir((dir / "dec3").c_str(), 0755);
  ASSERT_EQ(symlink("../outside", (dir / "dec3/files").c_str()), 0);
  ExpectRun("decompile", "dec3", 2,
            "PKG: error: 'dec3/files' is a symbolic link, not followed and left as it is\n");
  EXPECT_FALSE(Exists(dir / "outside/KEEP.TXT"));
  EXPECT_FALSE(Exists(dir / "outside/OK.TXT"));
  EXPECT_FALSE(Exists(dir / "dec3/setup.vyn"));
}

// A file in the directory with another name outside it (a hard link) is replaced, so the
// file outside keeps its bytes.
TEST_F(PlantedLinkTest, AHardLinkIsReplacedNotWrittenThrough) {
  WritePackage("KEEP.TXT");
  mkdir((dir / "out").c_str(), 0755);
  ASSERT_EQ(link((dir / "outside/keep.txt").c_str(), (dir / "out/KEEP.TXT").c_str()), 0);
  ExpectRun("extract", "out", 0,
            "PKG: warning: record 'KEEP.TXT': 'out/KEEP.TXT' had other hard links; replaced, not "
            "written through\n");
  EXPECT_EQ(ReadFileBytes(dir / "out/KEEP.TXT"), "through");

  mkdir((dir / "dec").c_str(), 0755);
  mkdir((dir / "dec/files").c_str(), 0755);
  ASSERT_EQ(link((dir / "outside/keep.txt").c_str(), (dir / "dec/files/KEEP.TXT").c_str()), 0);
  ExpectRun("decompile", "dec", 0,
            "PKG: warning: 'dec/files/KEEP.TXT' had other hard links; replaced, not written "
            "through\n");
  EXPECT_EQ(ReadFileBytes(dir / "dec/files/KEEP.TXT"), "through");
}

// The directory named by -d is the user's choice and may itself be a link.
TEST_F(PlantedLinkTest, TheNamedDirectoryMayBeALink) {
  WritePackage("A\\B.TXT");
  mkdir((dir / "real").c_str(), 0755);
  ASSERT_EQ(symlink("real", (dir / "via").c_str()), 0);
  ExpectRun("extract", "via", 0, "");
  EXPECT_EQ(ReadFileBytes(dir / "real/A/B.TXT"), "through");
  EXPECT_EQ(ReadFileBytes(dir / "real/OK.TXT"), "ok");
}

// A kernel without openat2, as strace makes one (every openat2 fails with ENOSYS): the
// whole run takes the openat path and says the same.
TEST_F(PlantedLinkTest, WithoutOpenat2TheRunIsTheSame) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  WritePackage("LINK\\X.TXT");
  Plant("out", kExtractLinks[0]);
  RunOptions options;
  options.cwd = dir.path;
  options.env = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
  options.args = {"-f",         "-o",      "/dev/null", "-e", "inject=openat2:error=ENOSYS",
                  VYNPACK_PATH, "extract", "PKG",       "-d", "out"};
  RunResult r = RunProgram("/usr/bin/strace", options);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "PKG: error: " + WithOutput(kExtractLinks[0].error, "out") + "\n");
  ExpectUntouched("out", kExtractLinks[0]);
  EXPECT_EQ(ReadFileBytes(dir / "out/OK.TXT"), "ok");
}

// Both ways of opening one name refuse a link, whether the kernel has openat2 or not.
TEST_F(PlantedLinkTest, BothOpeningsRefuseALink) {
  mkdir((dir / "out").c_str(), 0755);
  ASSERT_EQ(symlink("../outside", (dir / "out/LINK").c_str()), 0);
  ASSERT_EQ(symlink("../outside/keep.txt", (dir / "out/KEEP.TXT").c_str()), 0);
  const int root = open((dir / "out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(root, 0);
  for (auto opening : {&pack::OpenBeneath, &pack::OpenBeneathByOpenat}) {
    EXPECT_LT(opening(root, "LINK", O_RDONLY | O_DIRECTORY, 0), 0);
    EXPECT_LT(opening(root, "KEEP.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644), 0);
    const int fd = opening(root, "NEW.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    close(fd);
    unlinkat(root, "NEW.TXT", 0);
  }
  close(root);
  EXPECT_EQ(ReadFileBytes(dir / "outside/keep.txt"), "keep");
}

// A name with control bytes, its host file name and how messages show it.
struct HostileName {
  const char* name;
  std::string record;
  const char* host;   // below out/
  const char* shown;  // in messages and listings
};

void PrintTo(const HostileName& c, std::ostream* os) {
  *os << c.name;
}

const HostileName kHostileNames[] = {
    {"Newline", std::string("A\nB.TXT"), "A_B.TXT", "A\\x0AB.TXT"},
    {"ColourEscape", std::string("\x1B[31mRED"), "_[31mRED", "\\x1B[31mRED"},
    {"CarriageReturn", std::string("OK.TXT\rEVIL"), "OK.TXT_EVIL", "OK.TXT\\x0DEVIL"},
    {"BellAndDelete", std::string("B\x07\x7F.TXT"), "B__.TXT", "B\\x07\\x7F.TXT"},
    {"InAFolder", std::string("D\tIR\\F.TXT"), "D_IR/F.TXT", "D\\x09IR\\F.TXT"},
};

bool HasControlByte(const std::string& text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7F) return true;
  }
  return false;
}

class HostileNameTest : public ::testing::TestWithParam<HostileName> {
 protected:
  TempDir dir;
};

TEST_P(HostileNameTest, EscapedInMessagesAndListingsReplacedOnTheHost) {
  const HostileName& c = GetParam();
  PackageWriter p;
  p.File(c.record, kTime, kDate, {RawBlock("hostile")}).Op(OP_END);
  WriteFileBytes(dir / "PKG", std::string(p.bytes.begin(), p.bytes.end()));

  RunResult r = RunVynpack(dir.path, {"extract", "PKG", "-d", "out"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "PKG: warning: record '" + std::string(c.shown) + "': written as 'out/" +
                       c.host + "', since a host name holds no control bytes\n");
  EXPECT_EQ(ReadFileBytes(dir / "out/" + c.host), "hostile");
  EXPECT_EQ(ModificationTime(dir / "out/" + c.host), UtcSeconds(1994, 6, 15, 12, 30, 0));

  for (const char* verbose : {"", "-v"}) {
    std::vector<std::string> args = {"list", "PKG"};
    if (*verbose != '\0') args.push_back(verbose);
    RunResult listed = RunVynpack(dir.path, args);
    EXPECT_EQ(listed.exit_code, 0) << verbose;
    EXPECT_FALSE(HasControlByte(listed.out)) << verbose << listed.out;
    EXPECT_NE(listed.out.find(c.shown), std::string::npos) << verbose << listed.out;
  }
  RunResult tested = RunVynpack(dir.path, {"test", "PKG"});
  EXPECT_FALSE(HasControlByte(tested.out)) << tested.out;
  EXPECT_NE(tested.out.find(std::string(c.shown) + ": ok"), std::string::npos) << tested.out;
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, ::testing::ValuesIn(kHostileNames),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The installer's own listing (SETUP /V, which vynpack list repeats byte for byte)
// escapes control bytes in every operand, a name's and a command line's alike.
TEST(HostileNameListingTest, TheInstallersListingEscapesThemToo) {
  TempDir dir;
  WriteFileBytes(dir / "a.txt", "hi");
  WriteFileBytes(
      dir / "s.vyn",
      "FILE \"A\" #10 \"B.TXT\" FROM \"a.txt\"\nPERFORM \"ECHO \" #27 \"[31mRED\"\nEND\n");
  ASSERT_EQ(RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q"}).exit_code, 0);
  RunOptions options;
  options.args = {"/V"};
  RunResult own = RunProgram(dir / "SETUP", options);
  EXPECT_EQ(own.exit_code, 0);
  EXPECT_EQ(own.out,
            "A\\x0AB.TXT        2 (     2)\n"
            "Perform 'ECHO \\x1B[31mRED'\n"
            "End of installation\n\n");
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP"}).out, own.out);
}

// Two names that become one host name: the second overwrites the first, and says so.
TEST(HostileNameCollisionTest, TwoNamesOfOneHostFileAreNamed) {
  TempDir dir;
  PackageWriter p;
  p.File("A_B.TXT", kTime, kDate, {RawBlock("first")});
  p.File("A\nB.TXT", kTime, kDate, {RawBlock("second")}).Op(OP_END);
  WriteFileBytes(dir / "PKG", std::string(p.bytes.begin(), p.bytes.end()));
  RunResult r = RunVynpack(dir.path, {"extract", "PKG", "-d", "out"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "PKG: warning: record 'A\\x0AB.TXT': written as 'out/A_B.TXT', since a host name "
            "holds no control bytes\n"
            "PKG: warning: record 'A\\x0AB.TXT': overwrites the earlier record 'A_B.TXT', written "
            "to the same host file\n");
  EXPECT_EQ(ReadFileBytes(dir / "out/A_B.TXT"), "second");
}

}  // namespace
}  // namespace vyn::testing
