// A small or failing machine: too little memory for a file's working buffers, and reads of
// the installer's own file that fail or find it shrunk, in the script, in a file record
// and in the listing. Nothing the installer has not yet reached may be damaged, and a
// failed read is never taken for the end of the package.
#include <string>

#include "installer_fixture.h"
#include "startup/messages.h"
#include "whole_run_groups.h"

namespace vyn::testing {
namespace {

const std::string kReadFailed = text::kPackageReadFailed;
const std::string kBlockA(32768, 'a');

// Three raw blocks of 32 KB (a, b, c) into C:\APP\BIG.BIN; block 2, header and bytes,
// spans package bytes 32,803 to 65,576, so a fault from byte 50,000 on meets it on either
// stub (Linux reads 64 KB ahead, DOS 1 KB).
PackageWriter ThreeBlocks() {
  PackageWriter p = Destination();
  p.File("BIG.BIN", kTime, kDate,
         {RawBlock(kBlockA), RawBlock(std::string(32768, 'b')), RawBlock(std::string(32768, 'c'))});
  p.Op(0);
  return p;
}

// An existing C:\APP\OLD.TXT that the package would replace.
PackageWriter ReplacesOld() {
  PackageWriter p = Destination();
  p.File("OLD.TXT", kTime, kDate, {RawBlock("new bytes\r\n")});
  p.Op(0);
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
               .err = text::kOutOfMemory,
               .exit_code = 255,
               .files = {{"APP/OLD.TXT", "old bytes\r\n"}},
               .dos_free_memory = 133000,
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

}  // namespace

std::vector<WholeRunCase> FailingMachineCases() {
  std::vector<WholeRunCase> c;
  AddMemoryCases(c);
  AddReadFaultCases(c);
  return c;
}

}  // namespace vyn::testing
