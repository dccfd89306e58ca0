// Round trips of packages that vynpack builds: the listing equals the installer's own /V,
// every method installs through the built stub, the bytes do not depend on --jobs,
// extract and decompile give back files, stamps and (rebuilt) the same package, and MZ
// stubs carry the package behind their image.
#include <gtest/gtest.h>

#include "inspect/package_walker.h"
#include "installer_fixture.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

constexpr int kLargeLines = 4000;  // about 220 KB: several blocks

class RoundTripTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string big = CompressibleText(kLargeLines);

  // Writes the sources and a script that covers a console record (CON), a compressible file of
  // several blocks, an empty file and a raw one. MAKE_DIR stands before BIG.TXT because the files
  // go to \APP\, which does not exist yet. 2107-12-31 23:59:58 is the last moment a DOS stamp can
  // hold: years run from 1980 to 1980+127, seconds in steps of 2.
  void SetUp() override {
    WriteFileBytes(dir / "hello.txt", "Hello, installer!\r\n");
    WriteFileBytes(dir / "big.txt", big);
    WriteFileBytes(dir / "empty.txt", "");
    WriteFileBytes(
        dir / "s.vyn",
        "SET_DRIVE \"C:\"\n"
        "SET_PATH  \"\\APP\\\"\n"
        "FILE      \"CON\" FROM \"hello.txt\" TIME \"2000-01-01 00:00:00\"\n"
        "MAKE_DIR\n"
        "FILE      \"BIG.TXT\" FROM \"big.txt\" TIME \"1994-06-15 12:30:00\"\n"
        "ASK_SKIP  \"SKIP\"\n"
        "FILE      \"EMPTY.TXT\" FROM \"empty.txt\" TIME \"2010-10-10 10:10:10\"\n"
        "FILE      \"HELLO.TXT\" FROM \"hello.txt\" TIME \"2107-12-31 23:59:58\" METHOD raw\n"
        "LABEL     \"SKIP\"\n"
        "PERFORM   \"ECHO done\"\n"
        "END\n");
  }

  // Builds whatever s.vyn holds at the time, so a test that wants another script overwrites the
  // file first. Without --stub or --package-only among the options the output is a program that
  // can be run.
  RunResult Build(const std::string& output, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"build", "s.vyn", "-o", output, "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    return RunVynpack(dir.path, args);
  }
};

TEST_F(RoundTripTest, ListingEqualsTheInstallersOwn) {
  ASSERT_EQ(Build("SETUP").exit_code, 0);
  RunOptions options;
  options.args = {"/V"};
  RunResult own = RunProgram(dir / "SETUP", options);
  RunResult listed = RunVynpack(dir.path, {"list", "SETUP"});
  EXPECT_EQ(listed.out, own.out);
  EXPECT_EQ(listed.exit_code, own.exit_code);
  // Two empty listings would also be equal, so this makes sure that there is real content with the
  // right size.
  EXPECT_NE(listed.out.find("BIG.TXT      " + std::to_string(big.size())), std::string::npos);
  EXPECT_EQ(listed.err, "");
}

// The compressed size of BIG.TXT depends on the encoder, so it is read from the plain listing and
// put into the expected lines; the other sizes are fixed.
TEST_F(RoundTripTest, VerboseListingHasStampsMethodsRatiosAndTotals) {
  ASSERT_EQ(Build("SETUP", {"--method", "2"}).exit_code, 0);
  // The stored size of BIG.TXT from the plain listing: "BIG.TXT      <expanded> (<stored>)".
  const std::string plain = RunVynpack(dir.path, {"list", "SETUP"}).out;
  const size_t open = plain.find('(', plain.find("BIG.TXT"));
  // stoul stops at the closing parenthesis, so the rest of the listing does no harm.
  const unsigned long stored = std::stoul(plain.substr(open + 1));
  const unsigned long expanded = big.size();
  const auto percent = [](unsigned long length, unsigned long size) {
    // Adding half the length rounds to the nearest percent: 61 bytes stored of 200 give (13900 +
    // 100) / 200 = 70 for a saving of 69.5. The length must not be 0, and the size must not exceed
    // it, since the numbers are unsigned.
    return std::to_string((100 * (length - size) + length / 2) / length) + "%";
  };
  char big_line[120], total_line[120];
  snprintf(big_line, sizeof big_line, "%8lu  LZ-2    %8lu  %4s  1994-06-15 12:30:00  BIG.TXT\n",
           expanded, stored, percent(expanded, stored).c_str());
  // The two 19s are CON and HELLO.TXT, both stored raw; EMPTY.TXT adds nothing to either sum but
  // counts among the 4 files.
  const unsigned long total = expanded + 19 + 19;
  snprintf(total_line, sizeof total_line,
           "%8lu          %8lu  %4s                        4 files\n", total, stored + 19 + 19,
           percent(total, stored + 38).c_str());
  RunResult r = RunVynpack(dir.path, {"list", "-v", "SETUP"});
  EXPECT_EQ(r.out,
            "  Length  Method      Size  Cmpr  Date       Time      Name\n"
            "--------  ------  --------  ----  ---------- --------  ----\n"
            "      19  Stored        19    0%  2000-01-01 00:00:00  CON\n" +
                std::string(big_line) +
                "       0  Stored         0    0%  2010-10-10 10:10:10  EMPTY.TXT\n"
                "      19  Stored        19    0%  2107-12-31 23:59:58  HELLO.TXT\n"
                "--------          --------  ----                        -------\n" +
                total_line);
  EXPECT_EQ(RunVynpack(dir.path, {"list", "--long", "SETUP"}).out, r.out);
}

struct MethodCase {
  const char* option;
  int method_code;  // of every compressed block; 0 when all are raw
};

void PrintTo(const MethodCase& c, std::ostream* os) {
  *os << "--method " << c.option;
}

// RoundTripTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class MethodTest : public RoundTripTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(MethodTest, InstallsThroughTheStub) {
  ASSERT_EQ(Build("SETUP", {"--method", GetParam().option}).exit_code, 0);
  std::string bytes = ReadFileBytes(dir / "SETUP");
  pack::WalkedPackage walked =
      pack::WalkPackageBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  for (const pack::WalkedItem& item : walked.items) {
    // The other files are empty or tiny and may be stored raw whatever the option, so they say
    // nothing about the method.
    if (item.operand != "BIG.TXT") continue;
    for (const pack::WalkedBlock& block : item.blocks) {
      const bool raw = block.header.stored_length == block.header.expanded_length;
      // Equal lengths mean a raw block; otherwise the low three bits of the first stored byte are
      // the code, 4 to 7 for methods 0 to 3 and 2 for deflate. A raw block counts as 0, so a block
      // of BIG.TXT left uncompressed fails each case but "raw".
      EXPECT_EQ(raw ? 0 : block.stored[0] & 7, GetParam().method_code);
    }
  }
  RunOptions options;
  options.args = {"/D"};
  options.input = "y";
  RunResult r = RunProgram(dir / "SETUP", options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The CON record goes to the console and comes first in the script, so its 19 bytes open the
  // output.
  EXPECT_EQ(r.out.substr(0, 19), "Hello, installer!\r\n");
  // SET_DRIVE and SET_PATH name C:\APP\, which the stub places as APP below the test's directory.
  EXPECT_EQ(ReadFileBytes(dir / "APP/BIG.TXT"), big);
  EXPECT_EQ(ModificationTime(dir / "APP/BIG.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
  EXPECT_EQ(ReadFileBytes(dir / "APP/EMPTY.TXT"), "");
  EXPECT_EQ(ModificationTime(dir / "APP/HELLO.TXT"), UtcSeconds(2107, 12, 31, 23, 59, 58));
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP"}).exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, MethodTest,
                         ::testing::Values(MethodCase{"raw", 0}, MethodCase{"0", 4},
                                           MethodCase{"1", 5}, MethodCase{"2", 6},
                                           MethodCase{"3", 7}, MethodCase{"deflate", 2}),
                         [](const auto& param_info) {
                           return "Method_" + std::string(param_info.param.option);
                         });

TEST_F(RoundTripTest, SameBytesWhateverTheJobs) {
  ASSERT_EQ(Build("ONE", {"--jobs", "1"}).exit_code, 0);
  ASSERT_EQ(Build("MANY", {"--jobs", "7"}).exit_code, 0);
  // ONE against MANY shows that the number of jobs does not matter; a second run with 7 jobs shows
  // that the order in which they finish does not either.
  ASSERT_EQ(Build("AGAIN", {"--jobs", "7"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "ONE"), ReadFileBytes(dir / "MANY"));
  EXPECT_EQ(ReadFileBytes(dir / "MANY"), ReadFileBytes(dir / "AGAIN"));
}

TEST_F(RoundTripTest, TestReportsEachFileOk) {
  ASSERT_EQ(Build("SETUP").exit_code, 0);
  RunResult r = RunVynpack(dir.path, {"test", "SETUP"});
  // Whether a seal line comes first depends on the stub in use, so it is removed up to its newline
  // before the exact comparison.
  if (r.out.starts_with("seal: ok, ")) r.out.erase(0, r.out.find('\n') + 1);  // a sealed stub
  EXPECT_EQ(r.out, "CON: ok\nBIG.TXT: ok\nEMPTY.TXT: ok\nHELLO.TXT: ok\n");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(RoundTripTest, ExtractWritesFilesAndStampsButNotTheConsole) {
  ASSERT_EQ(Build("SETUP").exit_code, 0);
  RunResult r = RunVynpack(dir.path, {"extract", "SETUP", "-d", "out"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFileBytes(dir / "out/BIG.TXT"), big);
  EXPECT_EQ(ModificationTime(dir / "out/BIG.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
  EXPECT_EQ(ModificationTime(dir / "out/EMPTY.TXT"), UtcSeconds(2010, 10, 10, 10, 10, 10));
  // CON stands for the console, so extract writes no file for it and, without --console, prints
  // nothing either.
  EXPECT_FALSE(Exists(dir / "out/CON"));
  RunResult console = RunVynpack(dir.path, {"extract", "SETUP", "-d", "out2", "--console"});
  EXPECT_EQ(console.out, "Hello, installer!\r\n");
}

class DecompileTest : public RoundTripTest,
                      public ::testing::WithParamInterface<std::vector<std::string>> {};

// The scratch script names its payloads as files/..., relative to dec, and carries stamps and
// methods with it. The same options are given again because level, favor and the form of the
// output are choices of the build, and a difference in one of them could change the bytes.
TEST_P(DecompileTest, RebuildsTheSamePackage) {
  ASSERT_EQ(Build("SETUP", GetParam()).exit_code, 0);
  RunResult d = RunVynpack(dir.path, {"decompile", "SETUP", "-d", "dec"});
  ASSERT_EQ(d.exit_code, 0) << d.err;
  EXPECT_EQ(d.err, "");
  std::vector<std::string> args = {"build", "dec/setup.vyn", "-o", "AGAIN", "--quiet"};
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  RunResult rebuilt = RunVynpack(dir.path, args);
  ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
  EXPECT_EQ(ReadFileBytes(dir / "AGAIN"), ReadFileBytes(dir / "SETUP"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, DecompileTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--method", "1"},
                      std::vector<std::string>{"--level", "fast"},
                      std::vector<std::string>{"--package-only", "--method", "0"},
                      std::vector<std::string>{"--favor", "speed"},
                      std::vector<std::string>{"--methods", "classic"},
                      std::vector<std::string>{"--method", "deflate", "--level", "fast"}));

// Byte 0 of every compressed block of BIG.TXT in the installer `name`, and their stored sum.
struct StoredBlocks {
  std::vector<uint8_t> first_bytes;
  size_t bytes = 0;
};

// Takes the bytes of the installer, not its path, and looks at BIG.TXT alone, the one source large
// enough to show which methods were chosen.
StoredBlocks BigTxtBlocks(const std::string& installer) {
  const std::vector<uint8_t> bytes(installer.begin(), installer.end());
  StoredBlocks blocks;
  for (const pack::WalkedItem& item : pack::WalkPackageBytes(bytes).items) {
    if (item.operand != "BIG.TXT") continue;
    for (const pack::WalkedBlock& block : item.blocks) {
      // Raw blocks count towards the sum but add no first byte, since their data starts with file
      // content and not with a method code.
      blocks.bytes += block.header.stored_length;
      if (block.header.stored_length != block.header.expanded_length) {
        blocks.first_bytes.push_back(block.stored[0]);
      }
    }
  }
  return blocks;
}

// --favor speed keeps to deflate (and raw), --methods classic to methods 0 to 3, and the
// default, the smallest block of all, is never larger than either.
TEST_F(RoundTripTest, FavorAndMethodSetChooseAmongTheirMethods) {
  ASSERT_EQ(Build("SPEED", {"--favor", "speed"}).exit_code, 0);
  ASSERT_EQ(Build("CLASSIC", {"--methods", "classic"}).exit_code, 0);
  ASSERT_EQ(Build("SIZE").exit_code, 0);
  const StoredBlocks speed = BigTxtBlocks(ReadFileBytes(dir / "SPEED"));
  const StoredBlocks classic = BigTxtBlocks(ReadFileBytes(dir / "CLASSIC"));
  const StoredBlocks size = BigTxtBlocks(ReadFileBytes(dir / "SIZE"));
  // Without a compressed block the loop below would check nothing and pass.
  ASSERT_FALSE(speed.first_bytes.empty());
  // The whole byte is compared, not just its low three bits: code 2 with the upper bits zero.
  for (uint8_t first : speed.first_bytes) EXPECT_EQ(first, 0x02);
  for (uint8_t first : classic.first_bytes) EXPECT_GE(first & 7, 4);
  // With every method open to it, the default build can match the best choice of each restricted
  // one, so its sum must not exceed the smaller of the two.
  EXPECT_LE(size.bytes, std::min(speed.bytes, classic.bytes));
  EXPECT_NE(RunVynpack(dir.path, {"list", "-v", "SPEED"}).out.find("  Deflate  "),
            std::string::npos);
  RunOptions options;
  options.args = {"/D"};
  options.input = "y";
  // A listing shows only what was stored; running the installer shows that the stub can expand
  // those deflate blocks as well.
  EXPECT_EQ(RunProgram(dir / "SPEED", options).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "APP/BIG.TXT"), big);
}

TEST_F(RoundTripTest, AClassicBuildRefusesAnotherMethodByName) {
  RunResult r = Build("SETUP", {"--methods", "classic", "--method", "deflate"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "vynpack: error: --method deflate is not one of the classic methods 0 to 3, the only "
            "ones --methods classic allows\n");
  // The same conflict, now from the script: the message gains file, line and column and quotes the
  // line with a caret under the start of the statement.
  WriteFileBytes(dir / "d.vyn", "FILE \"A.TXT\" FROM \"hello.txt\" METHOD deflate\n");
  r = RunVynpack(dir.path, {"build", "d.vyn", "-o", "D", "-q", "--methods", "classic"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "d.vyn:1:1: error: METHOD deflate is not one of the classic methods 0 to 3, the only "
            "ones --methods classic allows\n"
            " 1 | FILE \"A.TXT\" FROM \"hello.txt\" METHOD deflate\n"
            "   | ^\n");
  // The script builds once the restriction is gone, so the refusal came from --methods and not
  // from METHOD deflate itself.
  EXPECT_EQ(RunVynpack(dir.path, {"build", "d.vyn", "-o", "D", "-q"}).exit_code, 0);
}

TEST_F(RoundTripTest, DecompiledScriptReadsAsWritten) {
  // In a script a doubled quote stands for one quote, a backslash is an ordinary character, and
  // #13 #10 give bytes by number. The last operand holds the UTF-8 bytes C3 84, which must come
  // back unescaped.
  WriteFileBytes(dir / "s.vyn",
                 "ASK_PATH \"Dir \"\"\\X\\\"\"? \" #13 #10\nASK_DRIVE \"\xC3\x84:\"\n");
  ASSERT_EQ(Build("SETUP").exit_code, 0);
  ASSERT_EQ(RunVynpack(dir.path, {"decompile", "SETUP", "-d", "dec"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "dec/setup.vyn"),
            "ASK_PATH     \"Dir \"\"\\X\\\"\"? \" #13 #10\nASK_DRIVE    \"\xC3\x84:\"\nEND\n");
}

// The default stamp: the source's modification time, capped by SOURCE_DATE_EPOCH, cut to
// 2 seconds, clamped to 1980..2107.
struct StampCase {
  // In seconds since 1970. The value also goes into the test name, where a minus sign would not be
  // allowed, so it must not be negative.
  long modified;
  std::string epoch;  // SOURCE_DATE_EPOCH, empty when unset
  long expected;
};

// The epoch has to be part of the name: two of the cases share their modification time and would
// otherwise collide.
std::string StampCaseName(const StampCase& c) {
  return "modified_" + std::to_string(c.modified) +
         (c.epoch.empty() ? "_no_epoch" : "_epoch_" + c.epoch);
}

void PrintTo(const StampCase& c, std::ostream* os) {
  *os << StampCaseName(c) << " gives " << c.expected;
}

class DefaultStampTest : public RoundTripTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(DefaultStampTest, FollowsTheSource) {
  // The script has no TIME, which is what makes the build fall back on the stamp of the source.
  WriteFileBytes(dir / "s.vyn", "FILE \"A.TXT\" FROM \"hello.txt\"\n");
  SetModificationTime(dir / "hello.txt", GetParam().modified);
  std::vector<std::string> env;
  if (!GetParam().epoch.empty()) env.push_back("SOURCE_DATE_EPOCH=" + GetParam().epoch);
  ASSERT_EQ(RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q"}, env).exit_code, 0);
  ASSERT_EQ(RunVynpack(dir.path, {"extract", "SETUP", "-d", "out"}).exit_code, 0);
  // The stamp is checked through extract, so it has gone through the package's DOS format and
  // back.
  EXPECT_EQ(ModificationTime(dir / "out/A.TXT"), GetParam().expected);
}

// 04:05:07 is cut to 04:05:06; an epoch in 1999 pulls a file of 2001 back to 1999 but leaves one
// of 1990 alone; 1975 lies before the DOS range and becomes 1980-01-01.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultStampTest,
    ::testing::Values(
        StampCase{UtcSeconds(2001, 2, 3, 4, 5, 7), "", UtcSeconds(2001, 2, 3, 4, 5, 6)},
        StampCase{UtcSeconds(2001, 2, 3, 4, 5, 7), std::to_string(UtcSeconds(1999, 1, 1, 0, 0, 0)),
                  UtcSeconds(1999, 1, 1, 0, 0, 0)},
        StampCase{UtcSeconds(1990, 1, 1, 0, 0, 0), std::to_string(UtcSeconds(1999, 1, 1, 0, 0, 0)),
                  UtcSeconds(1990, 1, 1, 0, 0, 0)},
        StampCase{UtcSeconds(1975, 5, 5, 5, 5, 5), "", UtcSeconds(1980, 1, 1, 0, 0, 0)}),
    [](const auto& param_info) { return StampCaseName(param_info.param); });

// A synthetic MZ stub: the package goes right behind the image its header claims, whether
// the file is longer (the rest is left out) or shorter (padded with zeros).
struct MzCase {
  size_t file_size;
  // Bytes used in the last 512-byte page; 0 means that the page is full.
  uint16_t last_page_bytes;
  uint16_t pages;
  // The length the header claims: 512 times the pages, less the unused part of the last one.
  size_t image;
};

std::string MzCaseName(const MzCase& c) {
  return "file_" + std::to_string(c.file_size) + "_image_" + std::to_string(c.image);
}

void PrintTo(const MzCase& c, std::ostream* os) {
  *os << MzCaseName(c);
}

class MzStubTest : public RoundTripTest, public ::testing::WithParamInterface<MzCase> {};

TEST_P(MzStubTest, PackageFollowsTheImage) {
  const MzCase& c = GetParam();
  std::string stub(c.file_size, '\x90');
  stub[0] = 'M';
  stub[1] = 'Z';
  // The MZ header holds the bytes of the last page at offset 2 and the number of pages at offset
  // 4, both little-endian.
  stub[2] = static_cast<char>(c.last_page_bytes & 0xFF);
  stub[3] = static_cast<char>(c.last_page_bytes >> 8);
  stub[4] = static_cast<char>(c.pages & 0xFF);
  stub[5] = static_cast<char>(c.pages >> 8);
  WriteFileBytes(dir / "stub.exe", stub);
  ASSERT_EQ(Build("SETUP.EXE", {"--stub", "stub.exe"}).exit_code, 0);
  // a foreign stub keeps the build to the classic methods
  ASSERT_EQ(Build("PACKAGE", {"--package-only", "--methods", "classic"}).exit_code, 0);
  const std::string installer = ReadFileBytes(dir / "SETUP.EXE");
  const std::string package = ReadFileBytes(dir / "PACKAGE");
  ASSERT_EQ(installer.size(), c.image + package.size());
  EXPECT_EQ(installer.substr(c.image), package);
  // Only the part that both have is compared: a longer file is cut at the image, and a shorter one
  // has no bytes to compare with the padding.
  EXPECT_EQ(installer.substr(0, std::min(c.image, c.file_size)),
            stub.substr(0, std::min(c.image, c.file_size)));
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP.EXE"}).out,
            RunVynpack(dir.path, {"list", "PACKAGE"}).out);
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP.EXE"}).exit_code, 0);
  EXPECT_EQ(RunVynpack(dir.path, {"extract", "SETUP.EXE", "-d", "mz"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "mz/BIG.TXT"), big);
  EXPECT_EQ(ModificationTime(dir / "mz/BIG.TXT"), UtcSeconds(1994, 6, 15, 12, 30, 0));
  EXPECT_EQ(RunVynpack(dir.path, {"decompile", "SETUP.EXE", "-d", "mzdec"}).exit_code, 0);
  EXPECT_EQ(RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "mzdec/setup.vyn"), ReadFileBytes(dir / "dec/setup.vyn"));
}

// Three pages with 100 bytes in the last claim 2*512 + 100 = 1124 bytes, so 376 of the 1500 are
// left out. Two full pages give 1024, exactly the file. Four full pages give 2048, so 1448 zeros
// follow the 600 bytes.
INSTANTIATE_TEST_SUITE_P(Headers, MzStubTest,
                         ::testing::Values(MzCase{1500, 100, 3, 1124},  // longer than its image
                                           MzCase{1024, 0, 2, 1024},    // last page full
                                           MzCase{600, 0, 4, 2048}),
                         [](const auto& param_info) {
                           return MzCaseName(param_info.param);
                         });  // shorter: padded

TEST_F(RoundTripTest, MzHeaderShorterThanItselfIsRefused) {
  // The explicit length of 6 keeps the NULs of the literal, which would otherwise end it after
  // "MZ". No pages and no bytes in the last one claim an image of 0 bytes, although the file has
  // 106.
  WriteFileBytes(dir / "stub.exe", std::string("MZ\x00\x00\x00\x00", 6) + std::string(100, '\0'));
  RunResult r = Build("SETUP", {"--stub", "stub.exe"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "stub.exe: error: the MZ header of 'stub.exe' claims an image of 0 bytes, "
            "shorter than the header itself\n");
}

}  // namespace
}  // namespace vyn::testing
