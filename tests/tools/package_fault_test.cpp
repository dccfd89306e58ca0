// Crafted, damaged and foreign files: test names each fault of a package, extract keeps
// every name inside its directory, decompile names what a script cannot say; and one table
// of damaged or foreign inputs (cut inside the stub, not an installer, a seal that does
// not match, a cut stream) that every reading command refuses with the same message.
#include <gtest/gtest.h>

#include <functional>

#include "inspect/package_walker.h"
#include "package_writer.h"
#include "platform/common/seal.h"
#include "script/opcodes.h"
#include "stub_fixtures.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

using namespace script;

const uint16_t kTime = DosTime(12, 30, 0);
const uint16_t kDate = DosDate(1994, 6, 15);

class PackageFaultTest : public ::testing::Test {
 protected:
  TempDir dir;
  // PACKAGE gets the crafted bytes with no program image in front, so an offset in a message is
  // the position in the writer's own bytes.
  void Write(const PackageWriter& p) {
    WriteFileBytes(dir / "PACKAGE", std::string(p.bytes.begin(), p.bytes.end()));
  }
};

// The expected offsets follow from the layout of a record: a 2-byte opcode, the name with its NUL,
// 4 bytes of time and date, blocks with 6-byte headers, and 2 closing bytes. GOOD.TXT takes
// 2+9+4+11+11+2 = 39 bytes, so the second block of CRC.TXT starts at 39+2+8+4+6+2 = 61. Changing a
// name or a block shifts every offset behind it.
TEST_F(PackageFaultTest, TestNamesEachFault) {
  Block bad_checksum = RawBlock("abc");
  // One inverted bit is a certain mismatch while lengths and data stay intact, so the checksum is
  // the only thing wrong.
  bad_checksum.checksum ^= 1;
  // The low three bits of the first stored byte are the method code: 0x13 & 7 = 3. The expanded
  // length of 9 has to differ from the 2 stored bytes, because equal lengths mark a block as raw.
  const Block unknown_method = CompressedBlock(9, {0x13, 0x00});       // method code 3
  // 0x14 & 7 = 4 is a known code, so this block passes the method check and fails in the decoder.
  const Block corrupt = CompressedBlock(9, {0x14, 0x14, 0x60, 0x00});  // yields 1 byte, not 9
  PackageWriter p;
  p.File("GOOD.TXT", kTime, kDate, {RawBlock("hello"), RawBlock("world")});
  p.File("CRC.TXT", kTime, kDate, {RawBlock("ok"), bad_checksum});
  p.File("METHOD.TXT", kTime, kDate, {unknown_method});
  p.File("SHORT.TXT", kTime, kDate, {corrupt});
  // The records before this word take 39+33+27+28 = 127 bytes, the offset in the message. An
  // installer would stop here, yet test has to go on and find CUT.TXT behind it.
  p.Word(77);
  // Nothing follows the record body, so its block is whole but the record never ends.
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
  // The stray word counts as a fault though it belongs to no file, and GOOD.TXT counts as a file
  // without a fault: four bad records and the word give 5 faults, five FILE records give 5 files.
  EXPECT_EQ(r.err, "PACKAGE: error: 5 faults in 5 files\n");
  EXPECT_EQ(r.exit_code, 1);
}

TEST_F(PackageFaultTest, ExtractKeepsNamesInsideTheDirectory) {
  // Joined to the target unchanged, these names would leave it by a drive, by a leading separator
  // of either kind, by a leading "..", or by going down one level and up two.
  const std::vector<std::string> escaping = {"C:EVIL.TXT", "\\EVIL.TXT", "/EVIL.TXT",
                                             "..\\EVIL.TXT", "SUB\\..\\..\\EVIL.TXT"};
  PackageWriter p;
  for (const std::string& name : escaping) p.File(name, kTime, kDate, {RawBlock("evil")});
  p.File("SUB\\OK.TXT", kTime, kDate, {RawBlock("first")});
  // This differs from the name before it in case alone, which is enough for the overwrite warning;
  // on a case-sensitive file system the two still land in separate files, as the last two checks
  // expect.
  p.File("sub\\ok.txt", kTime, kDate, {RawBlock("second")});
  p.Op(OP_END);
  Write(p);
  // With the target two levels down, a name that climbs one level would land in out, still inside
  // the temporary directory where the test can look for it.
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
  // Skipped and overwritten records are warnings, and warnings alone leave the exit status at 0.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Exists(dir / "EVIL.TXT"));
  EXPECT_FALSE(Exists(dir / "out/EVIL.TXT"));
  // A name cut down to its last part would end up here, so this shows that bad names are skipped
  // and not repaired.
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
  p.Op(OP_END);
  Write(p);
  RunResult r = RunVynpack(dir.path, {"extract", "PACKAGE", "-d", "out"});
  EXPECT_EQ(r.err, "PACKAGE: error: record 'BAD.TXT': block 1: CRC error; not extracted\n");
  EXPECT_EQ(r.exit_code, 1);
  // A damaged block leaves no file at all, not even the part before it. A record cut by the end of
  // the package is treated differently: extract keeps a file for it, as CutRecord expects.
  EXPECT_FALSE(Exists(dir / "out/BAD.TXT"));
  EXPECT_EQ(ReadFileBytes(dir / "out/GOOD.TXT"), "fine");
}

TEST_F(PackageFaultTest, DecompileNamesWhatAScriptCannotSay) {
  PackageWriter p;
  // MAKE_DIR is at offset 0, the bad word at 2, END at 4, and the four bytes of "tail" start at 6.
  p.Op(OP_MAKE_DIR).Word(300).Op(OP_END).Raw("tail");
  Write(p);
  RunResult r = RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec"});
  EXPECT_EQ(r.err,
            "PACKAGE: error: offset 2: word 300 is outside the opcode table; the installer stops "
            "here (Illegal installation file)\n"
            "PACKAGE: warning: offset 6: 4 bytes after END are never read\n");
  EXPECT_EQ(r.exit_code, 1);
  // The bad word has no form in a script, so it is dropped and its neighbours stay; the exit
  // status of 1 tells that the script is not the whole package.
  EXPECT_EQ(ReadFileBytes(dir / "dec/setup.vyn"), "MAKE_DIR\nEND\n");

  PackageWriter cut;
  // The block "whole" is complete, and fewer bytes follow it than a 6-byte block header needs, so
  // the cut costs none of the payload.
  cut.Op(OP_FILE).FileRecordBody("A.TXT", kTime, kDate, {RawBlock("whole")}).Raw("\x05\x00\x05");
  Write(cut);
  r = RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec2"});
  EXPECT_EQ(r.err,
            "PACKAGE: error: record 'A.TXT' is cut short by the end of the package; "
            "the payload holds its whole blocks\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(ReadFileBytes(dir / "dec2/files/A.TXT"), "whole");
  // The script gets no END line, because the package stopped before one.
  EXPECT_EQ(
      ReadFileBytes(dir / "dec2/setup.vyn"),
      "FILE         \"A.TXT\" FROM \"files/A.TXT\" TIME \"1994-06-15 12:30:00\" METHOD raw\n");
}

// A sealed installer from the ELF fixture and its parts, for the damaged copies below.
struct Sealed {
  std::string installer;
  // Where the program image ends and the package begins.
  size_t image = 0;
  size_t package = 0;          // its length
  size_t between_records = 0;  // the offset of B.TXT's opcode
  size_t inside_block = 0;     // an offset inside B.TXT's first block
};

Sealed BuildSealed(const TempDir& dir) {
  // This stub holds the seal record at kFixtureRecordOffset that Unsealed and the marker and state
  // cases change.
  WriteFileBytes(dir / "stub.elf", ElfStub(1));
  WriteFileBytes(dir / "a.txt", "hello");
  WriteFileBytes(dir / "b.txt", CompressibleText(800));
  WriteFileBytes(dir / "s.vyn",
                 "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1994-06-15 12:30:00\"\n"
                 "FILE \"B.TXT\" FROM \"b.txt\" TIME \"1994-06-15 12:30:00\"\n"
                 "END\n");
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SEALED", "-q", "--stub", "stub.elf"});
  // An ASSERT_ macro returns without a value, which a function that returns a Sealed does not
  // allow. If records are missing after a failed build, the at() calls below throw instead of
  // reading out of range.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Sealed s;
  s.installer = ReadFileBytes(dir / "SEALED");
  const pack::WalkedPackage walked =
      pack::WalkPackageBytes(std::vector<uint8_t>(s.installer.begin(), s.installer.end()));
  s.image = walked.start;
  s.package = s.installer.size() - s.image;
  s.between_records = walked.items.at(1).offset;
  // The block's offset is that of its 6-byte header, so 10 more is 4 bytes into the stored data: a
  // cut there keeps the header and shortens the data. CutRecord subtracts the same 10.
  s.inside_block = walked.items.at(1).blocks.at(0).offset + 10;
  return s;
}

// One damaged or foreign input: its bytes, and what every reading command must say.
struct InputCase {
  const char* name;
  // This and the messages are functions because the table is built before any test runs, while the
  // installer and its offsets exist only once a test has built them.
  std::function<std::string(const Sealed&)> bytes;
  std::function<std::vector<std::string>(const Sealed&)> messages;  // each must appear
  int exit_code = 1;
  bool readable = true;  // false: nothing is listed, extracted or decompiled
  // A message that each command words its own way (a cut record), given the command.
  std::function<std::string(const Sealed&, const std::string&)> own_message = nullptr;
};

// GoogleTest finds this overload through the argument's namespace and shows the name for a failing
// parameter instead of a dump of its bytes.
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

std::string N(size_t n) {
  return std::to_string(n);
}

std::string Cut(const Sealed& s, size_t at) {
  return s.installer.substr(0, at);
}

// The total comes from the seal, so `at` has to be the length the same case cuts the file to.
std::string Incomplete(const Sealed& s, size_t at) {
  return "error: the installer is incomplete: " + N(at) + " of " + N(s.installer.size()) +
         " bytes are there (the seal's length)";
}

// The installer with bit 5 of the byte at `at` inverted.
std::string Flipped(const Sealed& s, size_t at) {
  std::string bytes = s.installer;
  bytes[at] ^= 0x20;
  return bytes;
}

// The first number is computed from the damaged bytes, the second from the intact installer, whose
// CRC-32 is the one in the seal. `at` has to be the offset the case passes to Flipped.
std::string CrcDiffers(const Sealed& s, size_t at) {
  // Two numbers of 10 characters and 16 characters between them make 36, which fit with the NUL.
  char crc[40];
  snprintf(crc, sizeof crc, "0x%08X, the seal says 0x%08X", SealedCrc32Of(Flipped(s, at)),
           SealedCrc32Of(s.installer));
  return "error: the installer is damaged: its CRC-32 is " + std::string(crc);
}

// A record cut inside B.TXT's first block, in the words of each command.
std::string CutRecord(const Sealed& s, const std::string& command) {
  // The offset here is that of the block header, while list below gives the offset of the record's
  // opcode.
  if (command == "test")
    return "B.TXT: block 1 at offset " + N(s.inside_block - 10) +
           ": the package ends inside this block\n";
  if (command == "list")
    return "error: offset " + N(s.between_records) +
           ": the package ends inside block 1 of the record 'B.TXT' (cut)";
  // The directory is the one EveryCommandNamesTheFault passes with -d. The count is 0 because the
  // cut lies in the first block, and no part of an incomplete block is written.
  if (command == "extract")
    return "error: record 'B.TXT': the package ends inside it; 'out-extract/B.TXT' holds its "
           "first 0 bytes only and has no stamp";
  return "error: record 'B.TXT' is cut short by the end of the package; the payload holds its "
         "whole blocks";
}

std::string Unsealed(const Sealed& s) {
  std::string bytes = s.installer;
  // The replacement is as long as what it replaces, so the offsets in Sealed also hold for the
  // unsealed copy. What remains to detect damage is the package's own structure.
  bytes.replace(kFixtureRecordOffset + 16, 16, std::string(16, '\0'));
  return bytes;
}

const InputCase kInputCases[] = {
    {"EmptyFile", [](const Sealed&) { return std::string(); },
     [](const Sealed&) {
       return std::vector<std::string>{"error: not an installer: the file is empty"};
     },
     1, false},
    {"TextFile", [](const Sealed&) { return std::string("root:x:0:0:root:/root:/bin/sh\n"); },
     [](const Sealed&) {
       // Words are little-endian: 'r' is 0x72 and 'o' is 0x6F, so the first two bytes read as
       // 0x6F72.
       return std::vector<std::string>{
           "error: not an installer: no program image, and its first "
           "word 0x6F72 is outside the opcode table"};
     },
     1, false},
    {"OneByte", [](const Sealed&) { return std::string("\x05"); },
     [](const Sealed&) {
       // An instruction starts with a 2-byte word, so a single byte cannot hold one, whatever its
       // value.
       return std::vector<std::string>{
           "error: not an installer: one byte, no program image and no instruction"};
     },
     1, false},
    {"ForeignProgram", [](const Sealed&) { return ElfStub(0); },
     [](const Sealed&) {
       return std::vector<std::string>{
           "error: not an installer: nothing follows its program image"};
     },
     1, false},
    {"ForeignProgramWithData", [](const Sealed&) { return ElfStub(0) + "\x7F\x45\x4C\x46"; },
     [](const Sealed&) {
       // Bytes 7F 45 read as the little-endian word 0x457F.
       return std::vector<std::string>{
           "error: not an installer: the first word behind its program "
           "image, 0x457F, is outside the opcode table"};
     },
     1, false},
    {"StubAlone", [](const Sealed&) { return ElfStub(1); },
     [](const Sealed&) {
       // A seal record does not make a program an installer: with no package behind it, the stub
       // gets the same words as a foreign program.
       return std::vector<std::string>{
           "error: not an installer: nothing follows its program image"};
     },
     1, false},
    {"CutInsideElfStub", [](const Sealed& s) { return Cut(s, 200); },
     [](const Sealed&) {
       return std::vector<std::string>{
           "error: the file is cut inside the installer's program "
           "image: it ends at byte 200, the image at byte 256"};
     },
     1, false},
    {"CutInsideMzStub", [](const Sealed&) { return MzStub(0).substr(0, 300); },
     [](const Sealed&) {
       // The MZ fixture's header claims 600 bytes, so the cut at 300 is measured against the
       // header, as it is for ELF.
       return std::vector<std::string>{
           "error: the file is cut inside the installer's program "
           "image: it ends at byte 300, the image at byte 600"};
     },
     1, false},
    {"SealedCutAtTheImage", [](const Sealed& s) { return Cut(s, s.image); },
     [](const Sealed& s) { return std::vector<std::string>{Incomplete(s, s.image)}; }},
    {"SealedCutBetweenRecords", [](const Sealed& s) { return Cut(s, s.between_records); },
     [](const Sealed& s) {
       // Two independent checks report here: the seal misses bytes, and the walk over the records
       // runs out before END.
       return std::vector<std::string>{
           Incomplete(s, s.between_records),
           "offset " + N(s.between_records) + ": the package ends without END (cut)"};
     }},
    {"SealedCutInsideABlock", [](const Sealed& s) { return Cut(s, s.inside_block); },
     [](const Sealed& s) { return std::vector<std::string>{Incomplete(s, s.inside_block)}; }, 1,
     true, CutRecord},
    {"SealedOneByteShort", [](const Sealed& s) { return Cut(s, s.installer.size() - 1); },
     [](const Sealed& s) {
       // END is a 2-byte opcode, so one missing byte leaves half of it and the walk finds no END.
       return std::vector<std::string>{Incomplete(s, s.installer.size() - 1),
                                       ": the package ends without END (cut)"};
     }},
    {"SealedFlippedByte", [](const Sealed& s) { return Flipped(s, s.inside_block); },
     [](const Sealed& s) { return std::vector<std::string>{CrcDiffers(s, s.inside_block)}; }},
    {"SealedStubByteFlipped", [](const Sealed& s) { return Flipped(s, 200); },
     [](const Sealed& s) { return std::vector<std::string>{CrcDiffers(s, 200)}; }},
    {"SealedMarkerByteFlipped",
     [](const Sealed& s) { return Flipped(s, kFixtureRecordOffset + 3); },
     [](const Sealed& s) {
       // A changed marker byte must not make the installer pass as unsealed; the damage is still
       // reported through the CRC-32.
       return std::vector<std::string>{CrcDiffers(s, kFixtureRecordOffset + 3)};
     }},
    // Byte 5 of the program header table's offset: the headers claim an image far past the
    // end, so nothing can be read on, but the seal names the changed byte.
    {"SealedHeaderFlippedPastTheEnd", [](const Sealed& s) { return Flipped(s, 37); },
     [](const Sealed& s) { return std::vector<std::string>{CrcDiffers(s, 37)}; }, 1, false},
    {"SealedWithBytesAdded", [](const Sealed& s) { return s.installer + "junk"; },
     [](const Sealed& s) {
       // The package itself is whole, so the commands read on, and the walk reports the same 4
       // bytes as unread.
       return std::vector<std::string>{"error: the installer is damaged: it is " +
                                           N(s.installer.size() + 4) + " bytes, the seal says " +
                                           N(s.installer.size()),
                                       "4 bytes after END are never read"};
     }},
    // Ctrl-Z padding is 1 to 127 bytes of 1Ah: 128 of them, or another byte among them,
    // are bytes added as any.
    {"SealedWith128CtrlZ", [](const Sealed& s) { return s.installer + std::string(128, '\x1A'); },
     [](const Sealed& s) {
       return std::vector<std::string>{"error: the installer is damaged: it is " +
                                       N(s.installer.size() + 128) + " bytes, the seal says " +
                                       N(s.installer.size())};
     }},
    {"SealedWithCtrlZThenAByte",
     [](const Sealed& s) { return s.installer + std::string(126, '\x1A') + "x"; },
     [](const Sealed& s) {
       // 126+1 = 127 bytes would be a valid padding length, so it is the value of the last byte
       // that decides here.
       return std::vector<std::string>{"error: the installer is damaged: it is " +
                                       N(s.installer.size() + 127) + " bytes, the seal says " +
                                       N(s.installer.size())};
     }},
    {"SealRecordDamaged",
     [](const Sealed& s) {
       std::string bytes = s.installer;
       // Byte 16 of the record is the low byte of its state word, which is why the expected state
       // below keeps the upper bytes of kSealWholeFile and ends in 7.
       bytes[kFixtureRecordOffset + 16] = 7;
       return bytes;
     },
     [](const Sealed&) {
       return std::vector<std::string>{
           "error: the installer is damaged: its seal record holds "
           "the state " +
           N((startup::kSealWholeFile & ~0xFFu) | 7)};
     }},
    {"UnsealedCutBetweenRecords",
     [](const Sealed& s) { return Unsealed(s).substr(0, s.between_records); },
     [](const Sealed& s) {
       return std::vector<std::string>{"offset " + N(s.between_records) +
                                       ": the package ends without END (cut)"};
     }},
    {"UnsealedCutInsideABlock",
     [](const Sealed& s) { return Unsealed(s).substr(0, s.inside_block); },
     [](const Sealed&) { return std::vector<std::string>{}; }, 1, true, CutRecord},
    {"UnsealedBytesAfterEnd", [](const Sealed& s) { return Unsealed(s) + "tail"; },
     [](const Sealed& s) {
       // END closes the intact installer, so the extra bytes start at its old length. Without a
       // seal they are just a warning and the status stays 0; behind a sealed installer the same
       // addition is an error.
       return std::vector<std::string>{"warning: offset " + N(s.installer.size()) +
                                       ": 4 bytes after END are never read"};
     },
     0},
};

class InputFaultTest : public ::testing::TestWithParam<InputCase> {
 protected:
  TempDir dir;
};

// Every reading command on the input: the same fault named, the same exit status, and
// nothing taken from a file that cannot be read on.
TEST_P(InputFaultTest, EveryCommandNamesTheFault) {
  const InputCase& c = GetParam();
  const Sealed sealed = BuildSealed(dir);
  WriteFileBytes(dir / "INPUT", c.bytes(sealed));
  for (const char* command : {"test", "list", "extract", "decompile"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "INPUT"};
    // The name of the directory is part of the message CutRecord expects from extract.
    if (std::string(command) == "extract" || std::string(command) == "decompile")
      args.insert(args.end(), {"-d", std::string("out-") + command});
    RunResult r = RunVynpack(dir.path, args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    std::vector<std::string> messages = c.messages(sealed);
    if (c.own_message) messages.push_back(c.own_message(sealed, command));
    for (const std::string& message : messages)
      EXPECT_NE((r.err + r.out).find(message), std::string::npos) << message << "\n"
                                                                  << r.err << r.out;
    if (c.exit_code != 0) {
      EXPECT_NE(r.err.find("INPUT: error: "), std::string::npos);
    }
    // An input refused as a whole must leave no trace: no partial listing and not even an empty
    // output directory.
    if (!c.readable) {
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(Exists(dir / "out-extract"));
      EXPECT_FALSE(Exists(dir / "out-decompile"));
    }
  }
}

// What an XMODEM download leaves behind the file, 1 to 127 bytes of Ctrl-Z, is no damage
// and no bytes after END: every command reads the installer as it was sealed.
TEST(CtrlZPaddingTest, EveryCommandReadsTheSealedInstaller) {
  TempDir dir;
  const Sealed sealed = BuildSealed(dir);
  // The shortest and the longest run that counts as padding; the 128-byte case in kInputCases lies
  // just beyond.
  for (const size_t count : {size_t{1}, size_t{127}}) {
    SCOPED_TRACE(count);
    WriteFileBytes(dir / "PADDED", sealed.installer + std::string(count, '\x1A'));
    for (const char* command : {"test", "list", "extract", "decompile"}) {
      SCOPED_TRACE(command);
      // The count is part of the name, so the second round cannot pass on files left by the first.
      const std::string out = std::string("out-") + command + std::to_string(count);
      std::vector<std::string> args = {command, "PADDED"};
      if (std::string(command) == "extract" || std::string(command) == "decompile")
        args.insert(args.end(), {"-d", out});
      const RunResult r = RunVynpack(dir.path, args);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.err.find("after END"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
      if (std::string(command) == "test") {
        // The length is that of the installer without the padding, so the seal is checked against
        // the bytes it was made for.
        EXPECT_NE(r.out.find("seal: ok, " + N(sealed.installer.size()) + " bytes with CRC-32 "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("(the whole file), then " + N(count) + " bytes of Ctrl-Z padding"),
                  std::string::npos)
            << r.out;
      }
      if (std::string(command) == "extract") {
        EXPECT_EQ(ReadFileBytes(dir / out + "/A.TXT"), "hello");
      }
    }
  }
}

// Case names become test names, so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Inputs, InputFaultTest, ::testing::ValuesIn(kInputCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vyn::testing
