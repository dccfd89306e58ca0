// File extraction: the record layout byte for byte, stamps, dots, the console, compressed
// blocks, and every message with which extraction ends, including the limits of the
// target path and of a stored block.
#include <string>

#include "installer_fixture.h"
#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// Used where the method byte is accepted but the data cannot be decoded to the stated size. A
// refused method byte, a wrong checksum and an oversized block each end with a text of their own,
// so a case that expects this one also shows that the earlier checks were passed.
const char kCorrupt[] = "data being compressed is corrupt, or was not compressed with Vyn.";

// "ok" in a raw block, then `stored` as a compressed block of 10 bytes.
std::function<PackageWriter()> OkThen(std::vector<uint8_t> stored) {
  // The capture is a copy because the returned function runs long after the parameter is gone. The
  // stated size is 10, and the raw block comes first so that each case can check two things: "ok"
  // stays in F.TXT, and the output stops at two dots, one for the opened file and one for the
  // finished raw block.
  return [stored] {
    PackageWriter p;
    p.File("F.TXT", kTime, kDate, {RawBlock("ok"), CompressedBlock(10, stored)});
    return p;
  };
}

// The expected output follows one pattern: a newline, "Creating" and the name, a dot once the
// target is open, a dot after each finished block, and a newline when the record closes. The run
// adds one last newline, which is why a single record ends in two. A change to any of these prints
// shows up in nearly every case below.
void AddRecordCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "TheExampleRecordInstallsWithItsStamp",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     // The length must be given because the literal holds zero bytes; without it
                     // the string would end after "A.TXT". The stamp is little-endian, time first:
                     // 0x63C0 is 12 h, 30 min, 0 s, and 0x1CCF is year 14 from 1980, month 6, day
                     // 15, which gives the 1994-06-15 12:30:00 expected below.
                     p.Op(OP_FILE).Raw(
                         std::string("A.TXT\0\xC0\x63\xCF\x1C\x02\x00\x02\x00\x69\x68hi\0\0", 19));
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT..\n\n",
               .files = {{"APP/A.TXT", "hi", UtcSeconds(1994, 6, 15, 12, 30, 0)}}});
  // The stamp is the local time of its own day: summer time for a summer stamp, whatever the
  // season of the run (one of the two lies in the other season, so a stamp placed with the
  // offset of the run's day is an hour off).
  c.push_back({.name = "StampsAreLocalTimeWithTheirOwnDaysOffset",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     // Both records carry the same time, 12:30 local. Berlin is two hours ahead of
                     // UTC in June and one hour in January, hence 10:30 and 11:30 UTC in the
                     // expected files.
                     p.File("SUMMER.TXT", kTime, DosDate(1994, 6, 15), {RawBlock("s")});
                     p.File("WINTER.TXT", kTime, DosDate(1994, 1, 15), {RawBlock("w")});
                     return p;
                   },
               .env = {{"TZ", "Europe/Berlin"}},
               .out = "\nCreating C:\\APP\\SUMMER.TXT..\n\nCreating C:\\APP\\WINTER.TXT..\n\n",
               .files = {{"APP/SUMMER.TXT", "s", UtcSeconds(1994, 6, 15, 10, 30, 0)},
                         {"APP/WINTER.TXT", "w", UtcSeconds(1994, 1, 15, 11, 30, 0)}}});
  c.push_back({.name = "StampFieldsOutOfRangeAreNormalisedNotRefused",
               .package =
                   [] {
                     PackageWriter p;
                     // Month 0 counts back from January: 10.0.1990 is 10 December 1989.
                     p.File("S1.TXT", DosTime(8, 0, 0), DosDate(1990, 0, 10), {RawBlock("1")});
                     // Overflow carries upwards: 31 February 2000 is 2 March in that leap year,
                     // and hour 24 moves it on to 3 March, 00:00.
                     p.File("S2.TXT", DosTime(24, 0, 0), DosDate(2000, 2, 31), {RawBlock("2")});
                     // Every field but the year is at the top of its bit range, and so is the
                     // year: 127 + 1980 = 2107. Month 15 of 2107 is March 2108; 31 hours, 63
                     // minutes and 62 seconds after the start of 31 March is 1 April 2108,
                     // 08:04:02.
                     p.File("S3.TXT", DosTime(31, 63, 62), DosDate(2107, 15, 31), {RawBlock("3")});
                     return p;
                   },
               .out = "\nCreating S1.TXT..\n\nCreating S2.TXT..\n\nCreating S3.TXT..\n\n",
               .files = {{"S1.TXT", "1", UtcSeconds(1990, 0, 10, 8, 0, 0)},
                         {"S2.TXT", "2", UtcSeconds(2000, 2, 31, 24, 0, 0)},
                         {"S3.TXT", "3", UtcSeconds(2107, 15, 31, 31, 63, 62)}}});
  // The extra dot belongs to the opened file, so a record without blocks still prints one and
  // still creates an empty, stamped file. The seconds are even because a DOS stamp counts in steps
  // of two.
  c.push_back({.name = "ARecordOfNBlocksPrintsNPlusOneDots",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("EMPTY.TXT", DosTime(1, 2, 4), DosDate(2001, 2, 3), {});
                     p.File("ONE.TXT", DosTime(1, 2, 4), DosDate(2001, 2, 3), {RawBlock("ab")});
                     p.File("TWO.TXT", DosTime(1, 2, 4), DosDate(2001, 2, 3),
                            {RawBlock("ab"), RawBlock("cd")});
                     p.File("THREE.TXT", DosTime(1, 2, 4), DosDate(2001, 2, 3),
                            {RawBlock("ab"), RawBlock("cd"), RawBlock("ef")});
                     return p;
                   },
               .out = "\nCreating EMPTY.TXT.\n\nCreating ONE.TXT..\n\nCreating TWO.TXT...\n"
                      "\nCreating THREE.TXT....\n\n",
               .files = {{"EMPTY.TXT", "", UtcSeconds(2001, 2, 3, 1, 2, 4)},
                         {"ONE.TXT", "ab", UtcSeconds(2001, 2, 3, 1, 2, 4)},
                         {"TWO.TXT", "abcd", UtcSeconds(2001, 2, 3, 1, 2, 4)},
                         {"THREE.TXT", "abcdef", UtcSeconds(2001, 2, 3, 1, 2, 4)}}});
  c.push_back({.name = "ConsoleRecordsInAnyCaseShowTheirBytesUnchanged",
               .package =
                   [] {
                     PackageWriter p;
                     // Drive and path are set to show that they are not put in front of a console
                     // name: the bytes still go to the output instead of to a file under \APP\.
                     p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\");
                     // A console record prints neither "Creating" nor dots, only its bytes and the
                     // closing newline. The bytes 0x80, 0xFF and 0 must pass through as they are,
                     // and "\r\n" must not be translated. The expected output is 16 bytes: 10 of
                     // data, a newline, "!" and "?" with a newline each, and the last newline of
                     // the run. It needs an explicit length because of the zero.
                     p.File("con", kTime, kDate,
                            {RawBlock("Hello\r\n"), RawBlock(std::string("\x80\xFF\0", 3))});
                     p.File("Con", kTime, kDate, {RawBlock("!")});
                     p.File("CON", kTime, kDate, {RawBlock("?")});
                     return p;
                   },
               .out = std::string("Hello\r\n\x80\xFF\0\n!\n?\n\n", 16),
               .on_dos = OnDos::kDiffers,
               .dos_reason = "CON is DOS's console device: its bytes reach the screen, not the "
                             "redirected standard output that the run captures",
               .dos_out = "\r\n\r\n\r\n\r\n"});
  // The installer itself compares the whole name, so on Linux CON.TXT is an ordinary file. The
  // Windows output also shows the order of the steps: the first dot comes before the byte "x" is
  // written, the second after it.
  c.push_back({.name = "ANameThatOnlyStartsWithConIsAFile",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("CON.TXT", kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .out = "\nCreating CON.TXT..\n\n",
               .files = {{"CON.TXT", "x", StampSeconds()}},
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOS takes a device name with any extension for the device: CON.TXT "
                             "is the console there, so its byte reaches the screen, not a file",
               .dos_files = std::vector<ExpectedFile>{},
               .on_windows = OnWindows::kDiffers,
               .windows_reason =
                   "Windows takes CON with any extension for the console, as DOS does; "
                   "under Wine without a terminal that is standard output",
               .windows_out = "\r\nCreating CON.TXT.x.\r\n\r\n",
               .windows_files = std::vector<ExpectedFile>{}});
  // The low three bits of the four first bytes are 4, 5, 6 and 7. The third and fourth blocks take
  // 10 stored bytes for 9 expanded ones, so a stored size above the expanded size must be
  // accepted.
  c.push_back({.name = "CompressedBlocksOfEveryMethodInstall",
               .package =
                   [] {
                     // Each expands to abcabcabc: three literals, then a match of 6 at 3.
                     const std::vector<std::vector<uint8_t>> blocks = {
                         {0x14, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00},
                         {0x15, 0x46, 0xCC, 0x58, 0x76, 0x20, 0xC0, 0x00},
                         {0xFE, 0x17, 0x06, 0x62, 0x18, 0x13, 0x01, 0x18, 0xF8, 0x0F},
                         {0xFF, 0x67, 0x08, 0x2E, 0x08, 0x26, 0x02, 0x30, 0xF0, 0x1F},
                     };
                     PackageWriter p;
                     for (size_t m = 0; m < blocks.size(); ++m) {
                       // The raw "!" behind each compressed block shows that reading goes on at
                       // the right byte after decoding and that the decoded bytes are not
                       // overwritten. Two blocks make three dots.
                       p.File("M" + std::to_string(m), kTime, kDate,
                              {CompressedBlock(9, blocks[m]), RawBlock("!")});
                     }
                     return p;
                   },
               .out = "\nCreating M0...\n\nCreating M1...\n\nCreating M2...\n"
                      "\nCreating M3...\n\n",
               .files = {{"M0", "abcabcabc!", StampSeconds()},
                         {"M1", "abcabcabc!", StampSeconds()},
                         {"M2", "abcabcabc!", StampSeconds()},
                         {"M3", "abcabcabc!", StampSeconds()}}});
  // abcabcabcabc: three literals, a match of 9 at 3; lc 0 lp 0 pb 0, then lc 3 lp 0 pb 2.
  c.push_back({.name = "AnLzmaBlockInstalls",
               .package =
                   [] {
                     PackageWriter p;
                     // The byte after 0x03 is LZMA's property byte, (pb * 5 + lp) * 9 + lc, here
                     // 0. The range coder's five initial bytes follow it, the first of them zero.
                     p.File("L0", kTime, kDate,
                            {CompressedBlock(12, {0x03, 0x00, 0x00, 0x30, 0x99, 0xAB, 0xDA, 0xF3,
                                                  0x30, 0xD7, 0x00}),
                             RawBlock("!")});
                     return p;
                   },
               .out = "\nCreating L0...\n\n",
               .files = {{"L0", "abcabcabcabc!", StampSeconds()}}});
  c.push_back({.name = "AnLzmaBlockOfThreeContextBitsInstallsOnEveryStub",
               .package =
                   [] {
                     PackageWriter p;
                     // The property byte 0x5D is 93 = (2 * 5 + 0) * 9 + 3, so pb is 2, lp 0 and lc
                     // 3.
                     p.File("L3", kTime, kDate,
                            {CompressedBlock(12, {0x03, 0x5D, 0x00, 0x30, 0x98, 0x88, 0xA7, 0xEA,
                                                  0x25, 0x00, 0x00})});
                     return p;
                   },
               .out = "\nCreating L3..\n\n",
               .files = {{"L3", "abcabcabcabc", StampSeconds()}}});
  // The old content is 25 bytes and the new one 3, so a target opened without truncation would
  // keep a tail of 22 old bytes. The message shows the record's spelling, f.txt, while the file on
  // disk keeps its own, F.TXT.
  c.push_back({.name = "AnExistingTargetInAnyCaseIsTruncatedAndOverwritten",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("f.txt", kTime, kDate, {RawBlock("new")});
                     return p;
                   },
               .before = {{"F.TXT", "a much longer old content"}},
               .out = "\nCreating f.txt..\n\n",
               .files = {{"F.TXT", "new", StampSeconds()}}});
  c.push_back({.name = "ARecordCutAtABlockBoundaryClosesWithItsStamp",
               .package =
                   [] {
                     PackageWriter p;
                     // FileRecordBody stops after the last block, so the package ends where the
                     // next block header would start. That counts as the end of the record: the
                     // file is closed and stamped, and both closing newlines are printed.
                     p.Op(OP_FILE).FileRecordBody("F.TXT", DosTime(10, 0, 0), DosDate(1999, 1, 1),
                                                  {RawBlock("ab")});
                     return p;
                   },
               .out = "\nCreating F.TXT..\n\n",
               .files = {{"F.TXT", "ab", UtcSeconds(1999, 1, 1, 10, 0, 0)}}});
}

// A fault ends the run on the spot: exit code 255, no closing newlines, and no dot for the block
// that failed. What earlier blocks wrote stays in the target. The message goes to standard error,
// except when the target cannot be opened, where it follows the name on standard output.
void AddFaultCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "AChecksumOffInItsLowBitKeepsTheBlocksBeforeIt",
               .package =
                   [] {
                     Block bad = RawBlock("second");
                     // One flipped bit is the smallest possible difference. The second block's
                     // bytes are intact but must not reach the file, so the checksum has to be
                     // compared before the block is written.
                     bad.checksum ^= 1;
                     PackageWriter p;
                     p.File("F.TXT", kTime, kDate, {RawBlock("first"), bad});
                     return p;
                   },
               .out = "\nCreating F.TXT..",
               .err = "CRC error",
               .exit_code = 255,
               .files = {{"F.TXT", "first"}}});
  // Byte 0 exactly 0x03 is the LZMA method; code 3 with another bit of byte 0 stays unknown.
  for (uint8_t first : {uint8_t{0x0B}, uint8_t{0x83}}) {
    // 0x0B and 0x83 both have 3 in their low three bits. A test of those bits alone would send
    // them to the LZMA decoder, and the message would no longer be the one for an unknown method.
    c.push_back({.name = first == 0x0B ? "AMethodCodeOfThreeWithBit3SetIsUnknown"
                                       : "AMethodCodeOfThreeWithBit7SetIsUnknown",
                 .package = OkThen({first, 0x12, 0x34}),
                 .out = "\nCreating F.TXT..",
                 .err = "unknown or unsupported method",
                 .exit_code = 255,
                 .files = {{"F.TXT", "ok"}}});
  }
  // These are the bytes of the L0 block above with one change: the property byte is 4, that is lc
  // 4, lp 0, pb 0. The refusal therefore comes from the properties, and it is reported as an
  // unknown method, not as corrupt data.
  c.push_back(
      {.name = "AnLzmaBlockWhoseLcPlusLpIsFourIsUnknown",
       .package = OkThen({0x03, 0x04, 0x00, 0x30, 0x99, 0xAB, 0xDA, 0xF3, 0x30, 0xD7, 0x00}),
       .out = "\nCreating F.TXT..",
       .err = "unknown or unsupported method",
       .exit_code = 255,
       .files = {{"F.TXT", "ok"}}});
  // The property byte is valid, but only one of the range coder's five initial bytes is there. The
  // decoder must notice the end of the stored bytes instead of reading past them.
  c.push_back({.name = "AnLzmaBlockCutInsideItsInitialBytesIsCorrupt",
               .package = OkThen({0x03, 0x00, 0x00}),
               .out = "\nCreating F.TXT..",
               .err = kCorrupt,
               .exit_code = 255,
               .files = {{"F.TXT", "ok"}}});
  // The stated 10 bytes are a demand, not an upper limit: a block that decodes without reaching
  // them is an error, and F.TXT keeps only "ok".
  c.push_back({.name = "ABlockThatYieldsFewerBytesThanStatedIsCorrupt",
               .package = OkThen({0xFF, 0x0F}),
               .out = "\nCreating F.TXT..",
               .err = kCorrupt,
               .exit_code = 255,
               .files = {{"F.TXT", "ok"}}});
  c.push_back({.name = "ARecordCutInsideItsStoredBytesFailsTheChecksum",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_FILE).FileRecordBody("G.TXT", kTime, kDate, {RawBlock("abcdef")});
                     // Cuts "abcdef" down to "abc". Unlike a cut between blocks, this one is an
                     // error, found through the checksum, and none of the three bytes that were
                     // there is written: G.TXT exists but is empty.
                     p.bytes.resize(p.bytes.size() - 3);
                     return p;
                   },
               .out = "\nCreating G.TXT.",
               .err = "CRC error",
               .exit_code = 255,
               .files = {{"G.TXT", ""}}});
  // No dot follows the name, because the first dot is printed only after the target has been
  // opened. The message is therefore joined straight to "DIR.TXT".
  c.push_back({.name = "AFolderInTheWayOfTheTargetEndsOnStandardOutput",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("DIR.TXT", kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .folders = {"DIR.TXT"},
               .out = "\nCreating DIR.TXTCan't open file: DIR.TXT",
               .exit_code = 255});
  c.push_back({.name = "AReadOnlyTargetEndsOnStandardOutput",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("RO.TXT", kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .before = {{"RO.TXT", "keep"}},
               .out = "\nCreating RO.TXTCan't open file: RO.TXT",
               .exit_code = 255,
               .files = {{"RO.TXT", "keep"}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "the read-only file is made with host permission bits; DOSBox "
                             "accepts the DOS read-only attribute but does not keep it",
               .read_only = {"RO.TXT"}});
  // Opening /dev/full succeeds and writing to it fails, so the first dot appears and the block's
  // dot does not. A failed write must end the run instead of being counted as a finished block.
  c.push_back({.name = "AFullDiskEndsWithItsMessage",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("FULL.TXT", kTime, kDate, {RawBlock("data")});
                     return p;
                   },
               .out = "\nCreating FULL.TXT.",
               .err = "Error while filling the file. The disk might be full.",
               .exit_code = 255,
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "the full disk is the host's /dev/full behind the target's name; a "
                             "folder mounted in DOSBox never runs out of room",
               .links = {{"FULL.TXT", "/dev/full"}}});
}

// Each limit has to be checked before the buffer behind it is filled. The path limit is met before
// anything is printed or created, the block limit only when the target is already open.
void AddLimitCases(std::vector<WholeRunCase>& c) {
  // 200 characters, a backslash and 60 more make 261, two over the limit, although the name alone
  // is well within it. The check must look at the joined path.
  const std::string folder(200, 'D'), name(60, 'N');
  c.push_back({.name = "ATargetPathOver259CharactersIsRefusedBeforeItIsCreated",
               .package =
                   [folder, name] {
                     PackageWriter p;
                     p.Op(OP_SET_PATH, folder + "\\").File(name, kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .err = "Target path too long: " + name,
               .exit_code = 255});
  // The message repeats at most 259 characters of the name, so 300 go in and 259 come out. In the
  // case above, the message gives the record's name without its folder.
  c.push_back({.name = "ATargetNameOver259CharactersIsRefused",
               .package =
                   [] {
                     PackageWriter p;
                     p.File(std::string(300, 'N'), kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .err = "Target path too long: " + std::string(259, 'N'),
               .exit_code = 255});
  // The length in the block header is refused before the bytes are decoded, but after the target
  // was created: one dot is printed and an empty BIG.TXT remains.
  c.push_back({.name = "AStoredBlockOver33068BytesIsRefused",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("BIG.TXT", kTime, kDate,
                            {CompressedBlock(100, std::vector<uint8_t>(40000, 7))});
                     return p;
                   },
               .out = "\nCreating BIG.TXT.",
               .err = "Stored block too long for the input buffer",
               .exit_code = 255,
               .files = {{"BIG.TXT", ""}}});
  // The largest stored block that is still accepted. The bytes are no valid data for the stated
  // 100, so the proof lies in the message: kCorrupt means that the block passed the length check
  // and reached the decoder. The run ends there, before the "z" block.
  c.push_back({.name = "AStoredBlockOfExactly33068BytesIsRead",
               .package =
                   [] {
                     PackageWriter p;
                     p.File(
                         "BIG.TXT", kTime, kDate,
                         {CompressedBlock(100, std::vector<uint8_t>(33068, 0xFF)), RawBlock("z")});
                     return p;
                   },
               .out = "\nCreating BIG.TXT.",
               .err = kCorrupt,
               .exit_code = 255,
               .files = {{"BIG.TXT", ""}}});
}

// Linux gives execute bits to a file whose first bytes are "#!" or an ELF header, within
// the umask; DOS installs the same bytes and has no such bits.
void AddModeCases(std::vector<WholeRunCase>& c) {
  const std::string script = "#!/bin/sh\necho hi\n";
  // The literal is split after \x7F because E is a hexadecimal digit and would otherwise be taken
  // into the escape. Seven bytes and 40 zeros give a header of 47 bytes.
  const std::string elf = std::string(
                              "\x7F"
                              "ELF\x02\x01\x01",
                              7) +
                          std::string(40, '\0');
  const std::string padded_elf = elf + std::string(3000, 'x');
  // Captures by copy, because both cases below keep this function and call it after AddModeCases
  // has returned.
  auto programs = [=] {
    PackageWriter p;
    p.File("RUN.SH", kTime, kDate, {RawBlock(script)});
    p.File("GAME", kTime, kDate, {Encoded(padded_elf, 2)});
    // "#!" is at the start of a block but not at the start of the file, so it must not count.
    p.File("README", kTime, kDate, {RawBlock("the text, then "), RawBlock("#!")});
    // One byte is shorter than either mark; the check must not look beyond the bytes it has.
    p.File("HASH", kTime, kDate, {RawBlock("#")});
    // The four ELF bytes are complete in the file but split over two blocks, and 0644 is expected:
    // the mark is looked for in the first block alone, not pieced together across blocks.
    p.File("ELFISH", kTime, kDate,
           {RawBlock("\x7F"
                     "EL"),
            RawBlock("F")});
    p.File("NOTES", kTime, kDate, {RawBlock("plain")});
    return p;
  };
  // README and ELFISH have two blocks each and so three dots; the others have one block and two
  // dots.
  const char* out =
      "\nCreating RUN.SH..\n\nCreating GAME..\n\nCreating README...\n\nCreating HASH..\n"
      "\nCreating ELFISH...\n\nCreating NOTES..\n\n";
  // The fourth value of an entry is the expected mode; -1 stands where other cases give the stamp.
  c.push_back({.name = "ScriptsAndElfFilesGetExecuteBitsOnLinux",
               .package = programs,
               .out = out,
               .files = {{"RUN.SH", script, -1, 0755},
                         {"GAME", padded_elf, -1, 0755},
                         {"README", "the text, then #!", -1, 0644},
                         {"HASH", "#", -1, 0644},
                         {"ELFISH",
                          "\x7F"
                          "ELF",
                          -1, 0644},
                         {"NOTES", "plain", -1, 0644}}});
  // The umask is applied to the execute bits as well: 0777 without 077 is 0700, and 0666 without
  // 077 is 0600. Setting a fixed 0755 on a script would open it to others against the user's
  // umask.
  c.push_back({.name = "ExecuteBitsStayWithinTheUmask",
               .package = programs,
               .out = out,
               .files = {{"RUN.SH", script, -1, 0700},
                         {"GAME", padded_elf, -1, 0700},
                         {"README", "the text, then #!", -1, 0600},
                         {"HASH", "#", -1, 0600},
                         {"ELFISH",
                          "\x7F"
                          "ELF",
                          -1, 0600},
                         {"NOTES", "plain", -1, 0600}},
               .linux_umask = 077});
  // Neither target is a regular file, so there is nothing to give execute bits to. NUL, unlike
  // CON, is announced with "Creating" and dots. In the Windows output the script's own newline
  // stays a bare "\n" while the installer's become "\r\n", since console bytes are passed on
  // untranslated.
  c.push_back({.name = "AScriptOnTheConsoleIsShownAndNothingIsMarked",
               .package =
                   [] {
                     PackageWriter p;
                     p.File("CON", kTime, kDate, {RawBlock("#!/bin/sh\n")});
                     p.File("NUL", kTime, kDate, {RawBlock("#!/bin/sh\n")});
                     return p;
                   },
               .out = "#!/bin/sh\n\n\nCreating NUL..\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = "CON is DOS's console device: its bytes reach the screen, not the "
                             "redirected standard output that the run captures",
               .dos_out = "\r\n\r\nCreating NUL..\r\n\r\n",
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kConsoleUnderWine,
               .windows_out = "#!/bin/sh\n\r\n\r\nCreating NUL..\r\n\r\n"});
}

}  // namespace

// Builds a new list on each call. The groups only append and do not depend on each other, so their
// order decides nothing but the order of the cases. The packages are stored as functions and are
// not built here.
std::vector<WholeRunCase> ExtractionCases() {
  std::vector<WholeRunCase> c;
  AddRecordCases(c);
  AddFaultCases(c);
  AddLimitCases(c);
  AddModeCases(c);
  return c;
}

}  // namespace vyn::testing
