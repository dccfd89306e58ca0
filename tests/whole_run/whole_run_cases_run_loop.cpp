// The run loop and start-up: the end of the script, words outside the opcode table,
// packages cut inside an instruction, the switches, and sealed installers cut, lengthened
// or flipped, in the package or in the stub's own image, and with a damaged seal record.
#include <string>

#include "installer_fixture.h"
#include "platform/common/seal.h"
#include "script/opcodes.h"
#include "seal_fixture.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// Runs whole installers through the ends a script can have, through the spellings of the switches,
// and through damage to a sealed file. The seal cases start from one package of two files, then
// cut, lengthen or alter the finished installer and expect a refusal with no output and no files.
// Which message appears shows which check caught the damage: a wrong length, a wrong checksum, or
// an unusable state word. Unsealed cases with the same cuts show what the script reader does on
// its own. Offsets for cuts and flips are computed from the package, so they depend on its exact
// layout.
PackageWriter SetDriveOnly() {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:");
  return p;
}

// Two files; the second has two blocks, so a cut or a flip can fall between or inside them.
PackageWriter TwoFiles() {
  PackageWriter p = Destination();
  p.File("A.TXT", kTime, kDate, {RawBlock("first file\r\n")});
  // The expanded size is 3,000 + 9 = 3,009 bytes, which the listing cases expect. Two blocks also
  // mean three dots behind the name in a run.
  p.File("B.TXT", kTime, kDate, {RawBlock(std::string(3000, 'b')), RawBlock("the end\r\n")});
  // END must stay the last thing written: one case alters the installer's final byte and relies on
  // it belonging to this word.
  p.Op(OP_END);
  return p;
}

// The package bytes up to the end of the first record, and a cut 100 bytes into B.TXT's
// first block.
size_t FirstRecordEnd() {
  // These steps repeat the start of TwoFiles. If one changes without the other, the cut between
  // two records falls somewhere else.
  PackageWriter p = Destination();
  p.File("A.TXT", kTime, kDate, {RawBlock("first file\r\n")});
  return p.bytes.size();
}
size_t InsideTheSecondRecord() {
  // The first 18 bytes pass everything in the second record ahead of its block's data, and 100
  // more end the cut among the 3,000 letters. A change to the record layout or to the name B.TXT
  // changes the 18.
  return FirstRecordEnd() + 2 + 6 + 4 + 6 + 100;
}

// This text stands for any mismatch between the bytes and the sealed checksum, including a changed
// marker or a changed checksum field. The text below is for a state word with an unusable value.
const char kDamaged[] = "The installer is damaged: it does not match its checksum";
const char kSealDamaged[] = "The installer is damaged: its seal record is damaged";

// Offsets inside the code of either stub (the Linux stub's code runs from about 1,800 to
// 91,000, the DOS stub's from 32 to about 30,000), behind their seal checkers: a changed
// byte there once ran on (DOS) or changed what the installer did, and a cut at the first
// killed the Linux installer at its start (SIGSEGV) and hung the DOS one.
constexpr size_t kInsideTheStubsCode = 20000;
// Used as a length, not as a flip position: the file keeps its first 2,000 bytes, which on Linux
// is about 200 bytes into the code.
constexpr size_t kEarlyInTheStubsCode = 2000;

// These packages are unsealed, so whatever stops a run here is the script reader itself. A script
// that simply runs out ends as quietly as one with an END.
void AddRunLoopCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "AnEmptyPackageEndsWithOneLineEnd",
               .package = [] { return PackageWriter{}; },
               .out = "\n"});
  // Words past the table: 12 (11, the first, is the core group's), the top of the low
  // byte, the sign bit of a 16-bit word, and the largest word.
  const struct {
    const char* name;
    uint16_t word;
  } outside[] = {{"AWordOf12StopsEverythingBehindIt", 12},
                 {"AWordOf255StopsEverythingBehindIt", 255},
                 {"AWordOf0x8000StopsEverythingBehindIt", 0x8000},
                 {"AWordOutsideTheTableStopsEverythingBehindIt", 0xFFFF}};
  // One case per word, all with the same expectation: the file before the word stays installed,
  // the one behind it is never created.
  for (const auto& [name, word] : outside) {
    c.push_back({.name = name,
                 .package =
                     [word] {
                       // The word is captured by copy because the package is built later, when the
                       // loop and its variables are gone.
                       PackageWriter p;
                       // A path without a drive shows in the output as \BEFORE.TXT. The blank line
                       // that closes a good run is absent, since the illegal word ends it first.
                       p.Op(OP_SET_PATH, "\\").File("BEFORE.TXT", kTime, kDate, {RawBlock("x")});
                       p.Word(word).File("AFTER.TXT", kTime, kDate, {RawBlock("y")});
                       return p;
                     },
                 .out = "\nCreating \\BEFORE.TXT..\n",
                 .err = "Illegal installation file",
                 .exit_code = 255,
                 .files = {{"BEFORE.TXT", "x", StampSeconds()}}});
  }
  c.push_back({.name = "InstructionsAfterTheEndAreNeverRead",
               .package =
                   [] {
                     PackageWriter p;
                     // Both instructions behind END would show if they were read: 0x7777 as an
                     // illegal file, X.TXT as a created one.
                     p.Op(OP_END).Word(0x7777).File("X.TXT", kTime, kDate, {RawBlock("x")});
                     return p;
                   },
               .out = "\n"});
  c.push_back({.name = "ALoneByteWhereAWordWouldStandEndsTheScript",
               .package =
                   [] {
                     PackageWriter p = SetDriveOnly();
                     // One byte is half an instruction word. It is dropped as the end of the
                     // script and not completed with a zero.
                     p.Raw("\x07");
                     return p;
                   },
               .out = "\n"});
  c.push_back({.name = "AStringCutByTheEndEndsTheScript",
               .package =
                   [] {
                     PackageWriter p = SetDriveOnly();
                     // The length 5 is needed because the second byte is zero: built from the bare
                     // literal, the string would end after 07 and repeat the case above. The
                     // operand \AP has no closing zero, so the instruction is incomplete and is
                     // not carried out.
                     p.Raw(std::string("\x07\x00\\AP", 5));
                     return p;
                   },
               .out = "\n"});
  c.push_back({.name = "ALabelInTheNormalFlowDoesNothing",
               .package =
                   [] {
                     PackageWriter p;
                     // A label matters only to a scan that looks for it; met in the normal flow it
                     // prints nothing and changes nothing.
                     p.Op(OP_LABEL, "HERE").File("A.TXT", kTime, kDate, {RawBlock("a")});
                     return p;
                   },
               .out = "\nCreating A.TXT..\n\n",
               .files = {{"A.TXT", "a", StampSeconds()}}});
}

void AddSwitchCases(std::vector<WholeRunCase>& c) {
  // The closing line stands although the package has no END. /D changes nothing in a listing, so
  // both orders share this text.
  const std::string listing = "Set install drive = C:\nEnd of installation\n\n";
  c.push_back({.name = "BothSwitchesListInEitherOrder",
               .package = SetDriveOnly,
               .args = {"/D", "/V"},
               .out = listing});
  // The unknown argument "x" is ignored without a message and does not keep the later switches
  // from being seen.
  c.push_back({.name = "BothSwitchesInLowerCaseListBehindAnotherArgument",
               .package = SetDriveOnly,
               .args = {"x", "/v", "/d"},
               .out = listing});
  // Each argument is compared whole. None of the four matches, so the package is run, not listed,
  // and prints just its final line end.
  c.push_back({.name = "SwitchesRunTogetherOrWithADashAreNoSwitches",
               .package = SetDriveOnly,
               .args = {"/VD", "/DV", "-V", "/V/D"},
               .out = "\n"});
  c.push_back({.name = "ASwitchWithABlankBehindItIsNoSwitch",
               .package = SetDriveOnly,
               .args = {"/V "},
               .out = "\n",
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "a DOS command tail is split at blanks: an argument cannot hold one, "
                             "so /V followed by a blank arrives as /V"});
}

// The stub's own bytes and the seal record, checked before anything else of the image
// is used: once the image was unchecked (a changed byte crashed or hung it, a cut inside
// it died at exec), a changed state word turned the check off, and a sealed length of
// 2^64 - 1, or on DOS 2^32 more than the file, was printed wrapped.
void AddStubDamageCases(std::vector<WholeRunCase>& c) {
  // XOR with 0x10 changes the byte whatever its value was and leaves the length alone, so only the
  // checksum can reveal it. The same holds for the other flips here.
  c.push_back({.name = "ASealedInstallerFlippedInsideItsStubsCodeIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer,
                            const InstallerParts&) { installer[kInsideTheStubsCode] ^= 0x10; },
               .damages_the_image = true});
  c.push_back({.name = "ASealedInstallerFlippedAtItsStubsLastByteIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // at.stub is the length of the stub, so one less is its last byte, directly
                 // before the package. It shows that the checksum reaches right up to that border.
                 installer[at.stub - 1] ^= 0x10;
               }});
  // What is left of the file must still be able to compare its own length with the sealed one and
  // print the message before it needs any code behind the cut.
  c.push_back({.name = "ASealedInstallerCutInsideItsStubsCodeIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer,
                            const InstallerParts&) { installer.resize(kEarlyInTheStubsCode); },
               .damages_the_image = true,
               .on_windows = OnWindows::kDiffers,
               .windows_reason =
                   "Windows' loader refuses a program image cut short before any of its "
                   "code runs (the texts and exit code are Wine's)",
               .windows_out = "Application could not be started, or no application associated with "
                              "the specified file.\nShellExecuteEx failed: Bad EXE format for "
                              "C:\\SETUP.EXE.\r\n\n",
               .windows_err = "wine: failed to start L\"C:\\\\SETUP.EXE\"\n",
               .windows_exit_code = 1});
  // This is the shortest Linux file that still holds the checker and its record, so the checker
  // may not depend on anything in a later segment.
  c.push_back(
      {.name = "ASealedInstallerCutRightBehindItsCheckerIsRefused",
       .package = TwoFiles,
       .err = kIncomplete,
       .exit_code = 255,
       .on_dos = OnDos::kNotOnDos,
       .dos_reason = "the first part is the ELF segment that holds the entry point, the "
                     "checker and its record; the DOS stub's early cut is "
                     "ASealedInstallerCutInsideItsStubsCodeIsRefused",
       .sealed = true,
       .damage = [](std::string& installer,
                    const InstallerParts&) { installer.resize(ElfFirstPartEnd(installer)); },
       .damages_the_image = true,
       .on_windows = OnWindows::kNotOnWindows,
       .windows_reason = "the first part is the Linux stub's ELF segment; the Windows stub's cut "
                         "inside its image is ASealedInstallerCutInsideItsStubsCodeIsRefused"});
  c.push_back({.name = "ASealedInstallerFlippedAtItsSealMarkersFirstByteIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // The marker's own bytes are part of what the checksum covers: a changed marker
                 // gives the checksum message and does not make the installer count as unsealed.
                 installer[at.record] ^= 0x10;
               }});
  c.push_back({.name = "ASealedInstallerFlippedAtItsSealMarkersLastByteIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 installer[at.record + startup::kSealMarkerSize - 1] ^= 0x10;
               }});
  c.push_back({.name = "AChangedSealChecksumIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // Only the stored value changes, in the top bit of its byte 3, while image and
                 // package stay intact. A comparison of the lower bytes alone would miss it. The
                 // cast is there because XOR on a char yields an int.
                 char& top = installer[at.record + startup::kSealChecksumOffset + 3];
                 top = static_cast<char>(top ^ 0x80);
               }});
  c.push_back({.name = "AChangedByteOfTheSealStateIsRefused",
               .package = TwoFiles,
               .err = kSealDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // Flipping a bit in byte 1 gives a state that is neither sealed nor unsealed. It
                 // must be refused, because treating an unknown state as unsealed would switch the
                 // check off.
                 installer[at.record + startup::kSealStateOffset + 1] ^= 0x04;
               }});
  c.push_back({.name = "TheOldPackageOnlySealStateIsRefused",
               .package = TwoFiles,
               .err = kSealDamaged,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // A whole, well-formed state value is written here, not a stray bit, and it is
                 // still refused like any unusable state.
                 PutSealWord(installer, at.record + startup::kSealStateOffset,
                             startup::kSealPackageOnly, 4);
               }});
  // END becomes word 256 behind an unsealed record: the script, not the seal, refuses it.
  c.push_back({.name = "SealStateZeroIsUnsealedAndUnchecked",
               .package = TwoFiles,
               .out = "\nCreating C:\\APP\\A.TXT..\n\nCreating C:\\APP\\B.TXT...\n",
               .err = "Illegal installation file",
               .exit_code = 255,
               .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()},
                         {"APP/B.TXT", std::string(3000, 'b') + "the end\r\n", StampSeconds()}},
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // With this state neither the length nor the checksum is compared, so the changed
                 // last byte goes unnoticed until the script reader gets there.
                 PutSealWord(installer, at.record + startup::kSealStateOffset,
                             startup::kSealUnsealed, 4);
                 // The last byte is the high half of END, the word 0 stored low byte first: 00 00
                 // becomes 00 01, which reads as 256. Both files are already installed by then.
                 installer.back() ^= 0x01;
               }});
  c.push_back({.name = "ASealedLengthOf2To63IsNamedUnwrapped",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // 2^63 is the sign bit of a 64-bit number, so a signed reading would turn this
                 // length negative and smaller than any file.
                 PutSealWord(installer, at.record + startup::kSealLengthOffset, uint64_t{1} << 63,
                             8);
               }});
  c.push_back({.name = "ASealedLengthOf2To64Minus1IsNamedUnwrapped",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // All 64 bits are set. Adding even 1 to this length wraps to zero, so arithmetic
                 // on it before the comparison could make it look small.
                 PutSealWord(installer, at.record + startup::kSealLengthOffset, ~uint64_t{0}, 8);
               }});
  c.push_back({.name = "ASealedLength2To32AboveTheFilesIsNamedUnwrapped",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .damage = [](std::string& installer, const InstallerParts& at) {
                 // The low 32 bits equal the real size of the file. A checker that compared only
                 // those would find the length correct, so the upper half has to count too.
                 PutSealWord(installer, at.record + startup::kSealLengthOffset,
                             (uint64_t{1} << 32) + installer.size(), 8);
               }});
}

void AddSealCases(std::vector<WholeRunCase>& c) {
  // The cuts below count bytes taken off the end. Subtracting a position from the package's length
  // therefore leaves the package up to exactly that position.
  const size_t whole = TwoFiles().bytes.size();
  // The remainder is a well-formed script that would install A.TXT and end quietly, as the
  // unsealed case with the same cut shows. Only the seal tells that B.TXT is gone.
  c.push_back({.name = "ASealedInstallerCutBetweenTwoRecordsIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = whole - FirstRecordEnd()});
  c.push_back({.name = "ASealedInstallerCutInsideABlockIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = whole - InsideTheSecondRecord()});
  // A single "x" is used because it cannot pass for download padding, which is Ctrl-Z alone.
  c.push_back({.name = "ASealedInstallerWithAByteMoreIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .append = "x"});
  // A flip position counts from the package's first byte, so 0 is a real position and whole - 1 is
  // the last one.
  c.push_back({.name = "ASealedInstallerFlippedAtItsFirstByteIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .flip = 0});
  c.push_back({.name = "ASealedInstallerFlippedInsideABlockIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .flip = 100});
  c.push_back({.name = "ASealedInstallerFlippedAtItsLastByteIsRefused",
               .package = TwoFiles,
               .err = kDamaged,
               .exit_code = 255,
               .sealed = true,
               .flip = static_cast<long>(whole - 1)});
  // The stub is complete and the package is gone entirely. Without a seal that would be an empty
  // package, which runs to its end without any error.
  c.push_back({.name = "ASealedInstallerCutAtTheEndOfItsStubIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = whole});
  // Ten bytes more than the package are removed, so the end of the stub goes as well.
  c.push_back({.name = "ASealedInstallerCutInsideItsProgramImageIsRefused",
               .package = TwoFiles,
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = whole + 10});
  AddStubDamageCases(c);
  // One byte off the end leaves half of END, which the script reader would take as a normal end.
  // The listing would look complete, so the seal has to be checked before its first line is
  // printed.
  c.push_back({.name = "ListingAlsoChecksTheSeal",
               .package = TwoFiles,
               .args = {"/V"},
               .err = kIncomplete,
               .exit_code = 255,
               .sealed = true,
               .cut = 1});
  // The counterpart to the refusals: the same package, sealed and unchanged, passes the check and
  // installs both files.
  c.push_back({.name = "ASoundSealedInstallerWithTwoBlocksInstalls",
               .package = TwoFiles,
               .out = "\nCreating C:\\APP\\A.TXT..\n\nCreating C:\\APP\\B.TXT...\n\n",
               .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()},
                         {"APP/B.TXT", std::string(3000, 'b') + "the end\r\n", StampSeconds()}},
               .sealed = true});
  c.push_back({.name = "ASoundSealedInstallerLists",
               .package = TwoFiles,
               .args = {"/V"},
               .out = "Set install drive = C:\nSet install path = \\APP\\\nCreate directory\n"
                      "A.TXT            12 (    12)\nB.TXT          3009 (  3009)\n"
                      "End of installation\n\n",
               .sealed = true});
  // What an XMODEM download leaves behind the file: 1 to 127 bytes of Ctrl-Z are padding
  // (the run and the listing end at the package's END, before them); 128 of them, or any
  // other byte among them, are damage as any byte more.
  for (const size_t count : {size_t{1}, size_t{127}}) {
    // 1 and 127 are the two ends of the accepted range. The expected output and files are those of
    // the installer without padding.
    c.push_back({.name = count == 1 ? "ASealedInstallerWithOneCtrlZOfPaddingInstalls"
                                    : "ASealedInstallerWith127CtrlZOfPaddingInstalls",
                 .package = TwoFiles,
                 .out = "\nCreating C:\\APP\\A.TXT..\n\nCreating C:\\APP\\B.TXT...\n\n",
                 .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()},
                           {"APP/B.TXT", std::string(3000, 'b') + "the end\r\n", StampSeconds()}},
                 .sealed = true,
                 .append = std::string(count, '\x1A')});
  }
  // A package needs no END: the end of the file is its end. Sealed, the end is the sealed
  // length, not the end of the padding (read as the word 1A1A, the padding would stop the
  // run with "Illegal installation file"); vynpack always writes an END, other tools may not.
  c.push_back({.name = "APaddedPackageWithoutEndEndsAtTheSealedLength",
               .package =
                   [] {
                     // With no END to stop at, the reader has to stop at the sealed length, 127
                     // bytes before the end of the file.
                     PackageWriter p = Destination();
                     p.File("A.TXT", kTime, kDate, {RawBlock("first file\r\n")});
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT..\n\n",
               .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()}},
               .sealed = true,
               .append = std::string(127, '\x1A')});
  c.push_back({.name = "ASealedInstallerWithCtrlZPaddingLists",
               .package = TwoFiles,
               .args = {"/V"},
               .out = "Set install drive = C:\nSet install path = \\APP\\\nCreate directory\n"
                      "A.TXT            12 (    12)\nB.TXT          3009 (  3009)\n"
                      "End of installation\n\n",
               .sealed = true,
               .append = std::string(64, '\x1A')});
  // Three of the tails are no longer than 127 bytes, so it is their content that gets them
  // refused; the first has the right content and is one byte too long. The last needs its explicit
  // length of 2 to keep the zero.
  for (const std::string& tail : {std::string(128, '\x1A'), std::string(126, '\x1A') + "x",
                                  "x" + std::string(126, '\x1A'), std::string("\x1A\0", 2)}) {
    // The name is picked from the tail's shape, tested in this order. A tail added to the list
    // falls through to the last name unless it gets a test of its own.
    c.push_back({.name = tail.size() == 128 ? "ASealedInstallerWith128CtrlZIsRefused"
                         : tail[0] == 'x'   ? "ASealedInstallerWithAByteBeforeCtrlZIsRefused"
                         : tail.size() == 2 ? "ASealedInstallerWithCtrlZAndAZeroIsRefused"
                                            : "ASealedInstallerWithAByteAfterCtrlZIsRefused",
                 .package = TwoFiles,
                 .err = kIncomplete,
                 .exit_code = 255,
                 .sealed = true,
                 .append = tail});
  }
  // Without a seal a cut between two records cannot be told from a package that ends there, so the
  // run ends normally with A.TXT alone.
  c.push_back({.name = "AnUnsealedCutPackageInstallsWhatPrecedesTheCut",
               .package = TwoFiles,
               .out = "\nCreating C:\\APP\\A.TXT..\n\n",
               .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()}},
               .cut = whole - FirstRecordEnd()});
  // B.TXT exists but is empty: the file is created first, and a block's bytes go into it only
  // after the checksum matched. The single dot shows that no block was finished.
  c.push_back({.name = "AnUnsealedPackageCutInsideABlockFailsItsChecksum",
               .package = TwoFiles,
               .out = "\nCreating C:\\APP\\A.TXT..\n\nCreating C:\\APP\\B.TXT.",
               .err = "CRC error",
               .exit_code = 255,
               .files = {{"APP/A.TXT", "first file\r\n", StampSeconds()}, {"APP/B.TXT", ""}},
               .cut = whole - InsideTheSecondRecord()});
}

}  // namespace

std::vector<WholeRunCase> RunLoopCases() {
  std::vector<WholeRunCase> c;
  AddRunLoopCases(c);
  AddSwitchCases(c);
  AddSealCases(c);
  return c;
}

}  // namespace vyn::testing
