// Crafted and damaged packages: test names each fault, extract keeps every name inside its
// directory, and decompile names what a script cannot say.
#include <gtest/gtest.h>

#include "package_writer.h"
#include "script/opcodes.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

using namespace script;

const uint16_t kTime = DosTime(12, 30, 0);
const uint16_t kDate = DosDate(1994, 6, 15);

class PackageFaultTest : public ::testing::Test {
 protected:
  TempDir dir;
  void Write(const PackageWriter& p) {
    WriteFileBytes(dir / "PACKAGE", std::string(p.bytes.begin(), p.bytes.end()));
  }
};

TEST_F(PackageFaultTest, TestNamesEachFault) {
  Block bad_checksum = RawBlock("abc");
  bad_checksum.checksum ^= 1;
  const Block unknown_method = CompressedBlock(9, {0x13, 0x00});       // method code 3
  const Block corrupt = CompressedBlock(9, {0x14, 0x14, 0x60, 0x00});  // yields 1 byte, not 9
  PackageWriter p;
  p.File("GOOD.TXT", kTime, kDate, {RawBlock("hello"), RawBlock("world")});
  p.File("CRC.TXT", kTime, kDate, {RawBlock("ok"), bad_checksum});
  p.File("METHOD.TXT", kTime, kDate, {unknown_method});
  p.File("SHORT.TXT", kTime, kDate, {corrupt});
  p.Word(77);
  p.Op(OP_FILE).FileRecordBody("CUT.TXT", kTime, kDate, {RawBlock("xy")});
  Write(p);
  RunResult r = RunVynpack(dir.path, {"test", "PACKAGE"});
  EXPECT_EQ(r.out,
            "GOOD.TXT: ok\n"
            "CRC.TXT: block 2 at offset 61: CRC error\n"
            "METHOD.TXT: block 1 at offset 89: unknown or unsupported method\n"
            "SHORT.TXT: block 1 at offset 115: data being compressed is corrupt, or was not "
            "compressed with Vyn.\n"
            "offset 127: word 77 is outside the opcode table; the installer stops here (Illegal "
            "installation file)\n"
            "CUT.TXT: the package ends inside the record\n");
  EXPECT_EQ(r.err, "PACKAGE: error: 5 faults in 5 files\n");
  EXPECT_EQ(r.exit_code, 1);
}

TEST_F(PackageFaultTest, ExtractKeepsNamesInsideTheDirectory) {
  const std::vector<std::string> escaping = {"C:EVIL.TXT", "\\EVIL.TXT", "/EVIL.TXT",
                                             "..\\EVIL.TXT", "SUB\\..\\..\\EVIL.TXT"};
  PackageWriter p;
  for (const std::string& name : escaping) p.File(name, kTime, kDate, {RawBlock("evil")});
  p.File("SUB\\OK.TXT", kTime, kDate, {RawBlock("first")});
  p.File("sub\\ok.txt", kTime, kDate, {RawBlock("second")});
  Write(p);
  ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "out/sub").c_str(), 0755), 0);
  RunResult r = RunVynpack(dir.path, {"extract", "PACKAGE", "-d", "out/sub"});
  EXPECT_EQ(r.err,
            "PACKAGE: warning: record 'C:EVIL.TXT': not extracted, since it names a drive\n"
            "PACKAGE: warning: record '\\EVIL.TXT': not extracted, since it is an absolute path\n"
            "PACKAGE: warning: record '/EVIL.TXT': not extracted, since it is an absolute path\n"
            "PACKAGE: warning: record '..\\EVIL.TXT': not extracted, since it has a \"..\" part\n"
            "PACKAGE: warning: record 'SUB\\..\\..\\EVIL.TXT': not extracted, since it has a "
            "\"..\" part\n"
            "PACKAGE: warning: record 'sub\\ok.txt': overwrites an earlier record of that name\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Exists(dir / "EVIL.TXT"));
  EXPECT_FALSE(Exists(dir / "out/EVIL.TXT"));
  EXPECT_FALSE(Exists(dir / "out/sub/EVIL.TXT"));
  EXPECT_EQ(ReadFileBytes(dir / "out/sub/SUB/OK.TXT"), "first");
  EXPECT_EQ(ReadFileBytes(dir / "out/sub/sub/ok.txt"), "second");
}

TEST_F(PackageFaultTest, ExtractReportsABadBlockAndGoesOn) {
  Block bad = RawBlock("abc");
  bad.checksum ^= 1;
  PackageWriter p;
  p.File("BAD.TXT", kTime, kDate, {bad});
  p.File("GOOD.TXT", kTime, kDate, {RawBlock("fine")});
  Write(p);
  RunResult r = RunVynpack(dir.path, {"extract", "PACKAGE", "-d", "out"});
  EXPECT_EQ(r.err, "PACKAGE: error: record 'BAD.TXT': block 1: CRC error; not extracted\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(Exists(dir / "out/BAD.TXT"));
  EXPECT_EQ(ReadFileBytes(dir / "out/GOOD.TXT"), "fine");
}

TEST_F(PackageFaultTest, DecompileNamesWhatAScriptCannotSay) {
  PackageWriter p;
  p.Op(OP_MAKE_DIR).Word(300).Op(OP_END).Raw("tail");
  Write(p);
  RunResult r = RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec"});
  EXPECT_EQ(r.err,
            "PACKAGE: warning: offset 2: word 300 outside the opcode table is left out\n"
            "PACKAGE: warning: 4 bytes after END are left out\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "dec/setup.vyn"), "MAKE_DIR\nEND\n");

  PackageWriter cut;
  cut.Op(OP_FILE).FileRecordBody("A.TXT", kTime, kDate, {RawBlock("whole")}).Raw("\x05\x00\x05");
  Write(cut);
  r = RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec2"});
  EXPECT_EQ(r.err,
            "PACKAGE: warning: record 'A.TXT' is cut short by the end of the package; "
            "the payload holds its whole blocks\n");
  EXPECT_EQ(ReadFileBytes(dir / "dec2/files/A.TXT"), "whole");
  EXPECT_EQ(
      ReadFileBytes(dir / "dec2/setup.vyn"),
      "FILE         \"A.TXT\" FROM \"files/A.TXT\" TIME \"1994-06-15 12:30:00\" METHOD raw\n");
}

}  // namespace
}  // namespace vyn::testing
