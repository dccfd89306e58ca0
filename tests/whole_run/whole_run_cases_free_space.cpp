// The free-space check on a drive E: of 160 KB that really fills up: two files of 100 KB
// each fit alone but not together, so the check at the first must count the second; a
// "no" leaves the drive empty, /Y goes on into the full disk; files behind a change of
// destination count against their own drive.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

const std::string kRead = "Error while filling the file. The disk might be full.";

// 100 KB in four raw blocks, every byte `fill`.
std::vector<Block> HundredKilobytes(char fill) {
  const std::string block(32768, fill);
  return {RawBlock(block), RawBlock(block), RawBlock(block), RawBlock(std::string(4096, fill))};
}

PackageWriter TwoFilesOnE() {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "E:").Op(OP_SET_PATH, "\\");
  p.File("A.BIN", kTime, kDate, HundredKilobytes('a'));
  p.File("B.BIN", kTime, kDate, HundredKilobytes('b'));
  p.Op(OP_END);
  return p;
}

const std::string kShortOnLinux = "\nNot enough disk space: 200 KB needed, 160 KB free\n";
const std::string kShortOnDos = "\r\nNot enough disk space: 200 KB needed, 156 KB free\r\n";
const std::string kCreatingA = "\nCreating E:\\A.BIN.....\n";
const std::string kCreatingB = "\nCreating E:\\B.BIN..";

}  // namespace

std::vector<WholeRunCase> FreeSpaceCases() {
  std::vector<WholeRunCase> c;
  c.push_back({.name = "TooLittleRoomForTheFilesToComeAsksAndNoWritesNothing",
               .package = TwoFilesOnE,
               .input = "n",
               .out = kShortOnLinux + "Continue [Y/N] n\nThis installation was terminated\n",
               .exit_code = 255,
               .on_dos = OnDos::kDiffers,
               .dos_reason = "the floppy image has 156 KB free, the tmpfs 160 KB",
               .dos_out = kShortOnDos + "Continue [Y/N] n\r\nThis installation was terminated\r\n",
               .small_drive_e = true});
  // /Y answers the question: the run goes on and meets the full disk in B.BIN's second
  // block, which the drive holds only in part (on DOS 57,344 bytes of B.BIN: 112 of the
  // 113 clusters left, as DOSBox's FAT driver fills them).
  c.push_back(
      {.name = "TooLittleRoomAnsweredYesBySwitchGoesOnIntoTheFullDisk",
       .package = TwoFilesOnE,
       .args = {"/Y"},
       .out = kShortOnLinux + "Continue [Y/N] Y\n" + kCreatingA + kCreatingB,
       .err = kRead,
       .exit_code = 255,
       .on_dos = OnDos::kDiffers,
       .dos_reason = "the floppy image has 156 KB free, the tmpfs 160 KB",
       .dos_out = kShortOnDos + "Continue [Y/N] Y\r\n\r\nCreating E:\\A.BIN.....\r\n" +
                  "\r\nCreating E:\\B.BIN..",
       .small_drive_e = true,
       .drive_e_files = {{"A.BIN", std::string(102400, 'a')}, {"B.BIN", std::string(61440, 'b')}},
       .dos_drive_e_files = std::vector<ExpectedFile>{{"A.BIN", std::string(102400, 'a')},
                                                      {"B.BIN", std::string(57344, 'b')}}});
  // 200 KB in all, but only A.BIN goes to E:: the second file follows a SET_DRIVE and is
  // checked against C:. Nothing is printed beyond what every run prints.
  c.push_back({.name = "FilesBehindAChangeOfDestinationCountForTheirOwnDrive",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_SET_DRIVE, "E:").Op(OP_SET_PATH, "\\");
                     p.File("A.BIN", kTime, kDate, HundredKilobytes('a'));
                     p.Op(OP_SET_DRIVE, "C:");
                     p.File("C.BIN", kTime, kDate, HundredKilobytes('c'));
                     p.Op(OP_END);
                     return p;
                   },
               .out = kCreatingA + "\nCreating C:\\C.BIN.....\n\n",
               .files = {{"C.BIN", std::string(102400, 'c'), StampSeconds()}},
               .small_drive_e = true,
               .drive_e_files = {{"A.BIN", std::string(102400, 'a')}}});
  return c;
}

}  // namespace vyn::testing
