// Whole runs of file extraction: paths, stamps, dots, the console, and every fault.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Single file records, sound or damaged, are run through a whole installer, and the tests check
// four results: the two output streams, the exit code and the files with their stamps. The order
// of events shows in the output: the heading comes first, then a dot as a block is taken up, then
// the block's checks and its write, and last a closing dot and line end. A fault therefore leaves
// the dots printed so far and the blocks already written. Most faults report on standard error,
// but a target that cannot be opened reports on standard output.
class ExtractionTest : public InstallerTest {};

TEST_F(ExtractionTest, ExampleRecordInstallsWithItsStamp) {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  // The explicit length keeps the zero bytes inside the record, where a plain C string would stop.
  // Words are stored low byte first: C0 63 is 0x63C0, hours 12, minutes 30, seconds 0; CF 1C is
  // 0x1CCF, year 1980 + 14, month 6, day 15. Two lengths of 2 and the checksum follow, then the
  // bytes "hi".
  p.Op(OP_FILE).Raw(std::string("A.TXT\0\xC0\x63\xCF\x1C\x02\x00\x02\x00\x69\x68hi\0\0", 19));
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\nCreating C:\\APP\\A.TXT..\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "hi");
  EXPECT_EQ(ModificationTime(WorkFile("APP/A.TXT")), UtcSeconds(1994, 6, 15, 12, 30, 0));
}

TEST_F(ExtractionTest, StampFieldsOutOfRangeAreNormalisedNotRefused) {
  struct Case {
    int year, month, day, hours, minutes, seconds;
  };
  // With calendar carry, month 0 of 1990 is December 1989, 31 February 2000 at 24:00 is 3 March at
  // 0:00, and the last row becomes 1 April 2108, 08:04:02. That last row holds the largest value
  // each field of a DOS stamp can take; seconds are kept in steps of two, so 31 stands for 62.
  const Case cases[] = {
      {1990, 0, 10, 8, 0, 0}, {2000, 2, 31, 24, 0, 0}, {2107, 15, 31, 31, 63, 62}};
  for (const Case& c : cases) {
    PackageWriter p;
    p.File("S.TXT", DosTime(c.hours, c.minutes, c.seconds), DosDate(c.year, c.month, c.day),
           {RawBlock("s")});
    RunResult r = Run(p);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(ModificationTime(WorkFile("S.TXT")),
              UtcSeconds(c.year, c.month, c.day, c.hours, c.minutes, c.seconds))
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(ExtractionTest, RecordOfNBlocksPrintsNPlusOneDots) {
  // Zero blocks is a valid record: it prints the closing dot alone and still creates an empty,
  // stamped file.
  for (int blocks = 0; blocks <= 3; ++blocks) {
    std::vector<Block> list(static_cast<size_t>(blocks), RawBlock("ab"));
    PackageWriter p;
    p.File("F.TXT", DosTime(1, 2, 4), DosDate(2001, 2, 3), list);
    RunResult r = Run(p);
    EXPECT_EQ(r.out,
              "\nCreating F.TXT" + std::string(static_cast<size_t>(blocks) + 1, '.') + "\n\n");
    std::string expected;
    for (int i = 0; i < blocks; ++i) expected += "ab";
    EXPECT_EQ(ReadFileBytes(WorkFile("F.TXT")), expected);
    EXPECT_EQ(ModificationTime(WorkFile("F.TXT")), UtcSeconds(2001, 2, 3, 1, 2, 4));
  }
}

TEST_F(ExtractionTest, ConsoleRecordsShowTheirBytesUnchanged) {
  for (const char* name : {"CON", "con", "Con"}) {
    PackageWriter p;
    p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\");
    // The bare device name ignores the drive and path set before it, and prints neither a heading
    // nor dots. The second block needs its explicit length of 3 to keep the zero byte.
    p.File(name, 0, 0, {RawBlock("Hello\r\n"), RawBlock(std::string("\x80\xFF\0", 3))});
    RunResult r = Run(p);
    // The 12 bytes are 7 for the first block, 3 for the second, and two line ends: one closes the
    // record, one ends the script.
    EXPECT_EQ(r.out, std::string("Hello\r\n\x80\xFF\0\n\n", 12)) << name;
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST_F(ExtractionTest, NameThatOnlyStartsWithConIsAFile) {
  PackageWriter p;
  // The whole name must match for the console to be meant; DOS itself would take CON.TXT for the
  // device too.
  p.File("CON.TXT", 0, 0, {RawBlock("x")});
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\nCreating CON.TXT..\n\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("CON.TXT")), "x");
}

TEST_F(ExtractionTest, ChecksumMismatchInSecondBlockKeepsTheFirst) {
  Block bad = RawBlock("second");
  // One flipped bit in the checksum leaves the stored bytes sound, so nothing but the comparison
  // can fail. It comes after the second dot and before the write, which is why "second" never
  // reaches the file.
  bad.checksum ^= 1;
  PackageWriter p;
  p.File("F.TXT", 0, 0, {RawBlock("first"), bad});
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\nCreating F.TXT..");
  EXPECT_EQ(r.err, "CRC error");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(ReadFileBytes(WorkFile("F.TXT")), "first");
}

TEST_F(ExtractionTest, DecoderFaultsEndWithTheirMessages) {
  struct Case {
    std::vector<uint8_t> stored;
    const char* message;
  };
  // The table keeps bare pointers into this string, so it has to outlive the cases.
  const std::string corrupt = "data being compressed is corrupt, or was not compressed with Vyn.";
  const Case cases[] = {
      {{0x00, 0x12}, "unknown or unsupported method"},
      {{0x0B, 0x12, 0x34}, "unknown or unsupported method"},  // code 3 with bit 3 set
      {{0x03, 0xE1, 0x00}, "unknown or unsupported method"},  // LZMA, pb 5
      {{0x03, 0x12, 0x34}, corrupt.c_str()},                  // LZMA, cut in its first bytes
      {{0xFF, 0x67, 0x08, 0x2E, 0x08, 0x26, 0x02, 0x30, 0xF0}, corrupt.c_str()},  // cut end code
      {{0xFF, 0x0F}, corrupt.c_str()},  // a sound block that yields fewer bytes than stated
  };
  for (const Case& c : cases) {
    PackageWriter p;
    // The block's checksum fits its damaged bytes; otherwise the run would end with "CRC error"
    // before the decoder saw them. The stated length of 10 is what the last row falls short of.
    p.File("F.TXT", 0, 0, {RawBlock("ok"), CompressedBlock(10, c.stored)});
    RunResult r = Run(p);
    EXPECT_EQ(r.out, "\nCreating F.TXT..");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(ReadFileBytes(WorkFile("F.TXT")), "ok");
  }
}

TEST_F(ExtractionTest, UnopenableTargetsEndOnStandardOutput) {
  mkdir(WorkFile("DIR.TXT").c_str(), 0755);
  WriteFileBytes(WorkFile("RO.TXT"), "keep");
  chmod(WorkFile("RO.TXT").c_str(), 0444);
  // RO.TXT\F.TXT: a file stands where its folder would have to be made.
  for (const char* name : {"DIR.TXT", "RO.TXT", "RO.TXT\\F.TXT"}) {
    PackageWriter p;
    p.File(name, 0, 0, {RawBlock("x")});
    RunResult r = Run(p);
    // The message follows the heading directly, with no dot or line end between, because the open
    // fails before a block is read.
    EXPECT_EQ(r.out, std::string("\nCreating ") + name + "Can't open file: " + name) << name;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 255);
  }
  // Read-only holds whoever runs the installer, root included.
  EXPECT_EQ(ReadFileBytes(WorkFile("RO.TXT")), "keep");
}

TEST_F(ExtractionTest, FullDiskEndsWithItsMessage) {
  // On Linux /dev/full opens normally and fails each write for lack of space, so the fault comes
  // after the heading and the first dot.
  ASSERT_EQ(symlink("/dev/full", WorkFile("FULL.TXT").c_str()), 0);
  PackageWriter p;
  p.File("FULL.TXT", 0, 0, {RawBlock("data")});
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\nCreating FULL.TXT.");
  EXPECT_EQ(r.err, "Error while filling the file. The disk might be full.");
  EXPECT_EQ(r.exit_code, 255);
}

TEST_F(ExtractionTest, ExistingTargetIsTruncatedAndOverwritten) {
  // The old content is longer than the new, so a target that was not truncated would show a
  // leftover tail.
  WriteFileBytes(WorkFile("F.TXT"), "a much longer old content");
  PackageWriter p;
  p.File("f.txt", 0, 0, {RawBlock("new")});
  RunResult r = Run(p);
  EXPECT_EQ(r.exit_code, 0);
  // An existing entry is found whatever its case; none is created beside it.
  EXPECT_EQ(ReadFileBytes(WorkFile("F.TXT")), "new");
  EXPECT_FALSE(Exists(WorkFile("f.txt")));
}

TEST_F(ExtractionTest, OverlongTargetOrBlockIsRefusedBeforeAnythingIsCreated) {
  {
    PackageWriter p;
    // The path has 201 characters and the name 60, 261 together: neither part is as long as the
    // joined target. The refusal comes before the heading, so standard output stays empty.
    p.Op(OP_SET_PATH, std::string(200, 'D') + "\\");
    p.File(std::string(60, 'N'), 0, 0, {RawBlock("x")});
    RunResult r = Run(p);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Target path too long: ", 0), 0u) << r.err;
  }
  {
    PackageWriter p;
    p.File(std::string(300, 'N'), 0, 0, {RawBlock("x")});
    RunResult r = Run(p);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_FALSE(Exists(WorkFile(std::string(259, 'N'))));
  }
  {
    // The stored length is checked by itself: 40000 bytes are refused although the block claims to
    // expand to just 100. The heading and a dot show that this check waits until the block is
    // reached.
    Block huge = CompressedBlock(100, std::vector<uint8_t>(40000, 7));
    PackageWriter p;
    p.File("BIG.TXT", 0, 0, {huge});
    RunResult r = Run(p);
    EXPECT_EQ(r.out, "\nCreating BIG.TXT.");
    EXPECT_EQ(r.err, "Stored block too long for the input buffer");
    EXPECT_EQ(r.exit_code, 255);
  }
}

TEST_F(ExtractionTest, PackageCutInsideARecord) {
  {
    // Cut at a block boundary: the record closes normally with its stamp.
    PackageWriter p;
    p.FileRecordBody("F.TXT", DosTime(10, 0, 0), DosDate(1999, 1, 1), {RawBlock("ab")});
    // The word 5, low byte first, is the opcode of a file record, put in front of the body by
    // hand. The package then stops after the last block, and running out of input both closes the
    // record and ends the script.
    p.bytes.insert(p.bytes.begin(), {5, 0});
    RunResult r = Run(p);
    EXPECT_EQ(r.out, "\nCreating F.TXT..\n\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(ModificationTime(WorkFile("F.TXT")), UtcSeconds(1999, 1, 1, 10, 0, 0));
  }
  {
    // Cut inside the stored bytes: they read as zeros and fail the checksum.
    PackageWriter p;
    p.Op(OP_FILE).FileRecordBody("G.TXT", 0, 0, {RawBlock("abcdef")});
    p.bytes.resize(p.bytes.size() - 3);
    RunResult r = Run(p);
    EXPECT_EQ(r.err, "CRC error");
    EXPECT_EQ(r.exit_code, 255);
  }
}

}  // namespace
}  // namespace vyn::testing
