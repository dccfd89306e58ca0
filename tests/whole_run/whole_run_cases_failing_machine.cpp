// A small or failing machine: too little memory for a file's working buffers, reads of
// the installer's own file that fail or find it shrunk (in the script, in a file record
// and in the listing), and a caller's environment that fills most of DOS's 32 KB. Nothing
// the installer has not yet reached may be damaged, a failed read is never taken for the
// end of the package, and a variable is set or the run ends saying why.
#include <string>

#include "installer_fixture.h"
#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

const std::string kReadFailed =
    "Error while reading the installer. The disk might be damaged or removed.";
const std::string kBlockA(32768, 'a');

// Three raw blocks of 32 KB (a, b, c) into C:\APP\BIG.BIN; block 2, header and bytes,
// spans package bytes 32,803 to 65,576, so a fault from byte 50,000 on meets it on either
// stub (Linux reads 64 KB ahead, DOS 1 KB).
PackageWriter ThreeBlocks() {
  PackageWriter p = Destination();
  p.File("BIG.BIN", kTime, kDate,
         {RawBlock(kBlockA), RawBlock(std::string(32768, 'b')), RawBlock(std::string(32768, 'c'))});
  p.Op(OP_END);
  return p;
}

// An existing C:\APP\OLD.TXT that the package would replace.
PackageWriter ReplacesOld() {
  PackageWriter p = Destination();
  p.File("OLD.TXT", kTime, kDate, {RawBlock("new bytes\r\n")});
  p.Op(OP_END);
  return p;
}

void AddMemoryCases(std::vector<WholeRunCase>& c) {
  // DOS: the stub loads with about 100 KB free but cannot take the input buffer of a block
  // (a DOS block of 33,088 bytes); Linux: four workers' slots do not fit the cap.
  c.push_back({.name = "TooLittleMemoryLeavesAnExistingTargetAsItWas",
               .package = ReplacesOld,
               .env = {{"VYN_THREADS", "4"}},
               .before = {{"APP/OLD.TXT", "old bytes\r\n"}},
               .out = "\nCreating C:\\APP\\OLD.TXT",
               .err = "Out of memory for working buffers",
               .exit_code = 255,
               .files = {{"APP/OLD.TXT", "old bytes\r\n"}},
               .dos_free_memory = 140000,
               .linux_data_limit = 300000});
}

void AddReadFaultCases(std::vector<WholeRunCase>& c) {
  // The first read of the package fails: the old reader took it for OP_END and exit 0.
  for (bool empty : {false, true}) {
    c.push_back({.name = empty ? "AnEmptyReadAtThePackageStartIsNoEnd"
                               : "AFailedReadAtThePackageStartIsNoEnd",
                 .package = ThreeBlocks,
                 .err = kReadFailed,
                 .exit_code = 255,
                 .read_fault_at = 0,
                 .read_fault_empty = empty});
  }
  // Inside block 2: the old reader's zeros gave "CRC error". Block 1 stays written.
  for (bool empty : {false, true}) {
    c.push_back({.name = empty ? "AnEmptyReadInsideABlockIsNoCrcError"
                               : "AFailedReadInsideABlockIsNoCrcError",
                 .package = ThreeBlocks,
                 .out = "\nCreating C:\\APP\\BIG.BIN..",
                 .err = kReadFailed,
                 .exit_code = 255,
                 .files = {{"APP/BIG.BIN", kBlockA}},
                 .read_fault_at = 50000,
                 .read_fault_empty = empty});
  }
  // The seal's check reads the whole package first: a failed read there is no damage.
  c.push_back({.name = "AFailedReadWhileTheSealIsCheckedIsNoDamage",
               .package = ThreeBlocks,
               .err = kReadFailed,
               .exit_code = 255,
               .sealed = true,
               .read_fault_at = 50000});
  // The listing skips the stored bytes: a failure of the read behind a skip is no end.
  c.push_back({.name = "AFailedReadInTheListingIsNoEnd",
               .package = ThreeBlocks,
               .args = {"/V"},
               .out = "Set install drive = C:\nSet install path = \\APP\\\nCreate directory\n"
                      "BIG.BIN      ",
               .err = kReadFailed,
               .exit_code = 255,
               .read_fault_at = 50000});
}

// `count` variables V001... of 100 bytes each as NAME=value (101 with the zero).
Variables LargeEnvironment(int count) {
  Variables env;
  for (int i = 1; i <= count; ++i) {
    std::string name = std::to_string(1000 + i);
    env.emplace_back("V" + name.substr(1), std::string(95, 'x'));
  }
  return env;
}

void AddEnvironmentCases(std::vector<WholeRunCase>& c) {
  // 30,300 bytes inherited: the old table of 2 KB dropped every installation variable,
  // so the file went to C:\ and %ID_% expanded to nothing.
  c.push_back({.name = "ThirtyKilobytesInheritedLeaveRoomForEveryVariable",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.File("A.TXT", kTime, kDate, {RawBlock("a")});
                     p.Op(OP_PERFORM, "ECHO into %ID_%");
                     p.Op(OP_PERFORM, "INPUT NAME,nobody");
                     p.Op(OP_PERFORM, "ECHO [%NAME%] [%V300%]");
                     p.Op(OP_END);
                     return p;
                   },
               .out = "\nCreating C:\\APP\\A.TXT..\ninto C:\\APP\\\n[nobody] [" +
                      std::string(95, 'x') + "]\n\n",
               .files = {{"APP/A.TXT", "a", StampSeconds()}},
               .large_env = LargeEnvironment(300)});
  // Twelve INPUT values of 400 bytes pass the room kept for the installation variables:
  // the table grows (the old one of 2 KB dropped the later ones).
  c.push_back({.name = "InputValuesBeyondTheRoomGrowTheTable",
               .package =
                   [] {
                     std::vector<std::string> lines;
                     for (char v = 'A'; v < 'A' + 12; ++v) {
                       lines.push_back(std::string("INPUT V") + v + "," + std::string(400, v));
                     }
                     lines.push_back("ECHO [%VA%]");
                     lines.push_back("ECHO [%VL%]");
                     return Lines(lines);
                   },
               .out = "[" + std::string(400, 'A') + "]\n[" + std::string(400, 'L') + "]\n\n"});
  // 32,320 bytes inherited leave a few hundred of DOS's 32 KB: a long IDDIR does not fit.
  // The host's environment has no such limit.
  const std::string directory = "\\" + std::string(200, 'D') + "\\";
  c.push_back({.name = "AVariableWithoutRoomEndsTheRunSayingWhich",
               .package =
                   [directory] {
                     PackageWriter p;
                     p.Op(OP_PERFORM, "ECHO start");
                     p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, directory);
                     p.Op(OP_PERFORM, "ECHO set");
                     p.Op(OP_END);
                     return p;
                   },
               .out = "start\nset\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOS gives an environment at most 32 KB; the host has no such limit",
               .dos_out = "start\r\n",
               .dos_err = "Out of environment space for IDDIR",
               .dos_files = std::vector<ExpectedFile>{},
               .large_env = LargeEnvironment(320),
               .dos_exit_code = 255});
}

}  // namespace

std::vector<WholeRunCase> FailingMachineCases() {
  std::vector<WholeRunCase> c;
  AddMemoryCases(c);
  AddReadFaultCases(c);
  AddEnvironmentCases(c);
  return c;
}

}  // namespace vyn::testing
