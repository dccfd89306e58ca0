// Listing mode: a line for every opcode with its operand as stored, file sizes summed
// beyond 16 bits, words outside the table passed over, and empty or cut packages.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

// Builds packages in memory and gives the exact text that the /V switch must print for them, with
// operands shown as stored. Nothing in a package takes effect: the cases name no installed files,
// and the questions take no input. Each package comes from a function that makes it anew, so a
// case can cut the end off its own bytes.
std::vector<WholeRunCase> ListingCases() {
  std::vector<WholeRunCase> c;
  c.push_back({.name = "EveryInstructionHasItsListingLine",
               .package =
                   [] {
                     // The three raw blocks hold 90,000 bytes, already more than 65,535, so the
                     // stored sum overflows a 16-bit counter as well as the expanded one.
                     std::vector<Block> big(3, RawBlock(std::string(30000, 'z')));
                     // Three stored bytes stand for 32,768 expanded ones. The sums therefore
                     // differ: 90,000 + 32,768 = 122,768 expanded against 90,003 stored.
                     big.push_back(CompressedBlock(32768, {0x07, 0x01, 0x02}));
                     PackageWriter p;
                     // The %s must come out as plain text, so the operand may not serve as a
                     // format string. %ID% below likewise stays unexpanded.
                     p.Op(OP_ASK_PATH, "Path %s? ")
                         .Op(OP_ASK_DRIVE, "Drive? ")
                         .Op(OP_PERFORM, "ECHO %ID%")
                         .Op(OP_ASK_CONTINUE);
                     p.File("README.TXT", kTime, kDate, {RawBlock("abc")});
                     // The words 11 and 0xFFFF leave no line between "Create directory" and the
                     // question. A run is stricter and stops at 0xFFFF as an illegal file.
                     p.Op(OP_SET_DRIVE, "C:")
                         .Op(OP_SET_PATH, "\\APP\\")
                         .Op(OP_MAKE_DIR)
                         .Word(11)
                         .Word(0xFFFF);
                     // The 13 characters of EXACTLY13.TXT fill the name column, so its size
                     // follows without a blank.
                     p.Op(OP_ASK_SKIP, "DOCS")
                         .Op(OP_LABEL, "DOCS")
                         .File("EXACTLY13.TXT", kTime, kDate, big);
                     // A file without blocks lists as 0 and 0. The MAKE_DIR behind END must not
                     // appear.
                     p.File("CON", kTime, kDate, {}).Op(OP_END).Op(OP_MAKE_DIR);
                     return p;
                   },
               .args = {"/V"},
               .out = "Ask 'Path %s? '\n"
                      "Ask 'Drive? '\n"
                      "Perform 'ECHO %ID%'\n"
                      "Ask 'Continue [Y/N]'\n"
                      "README.TXT        3 (     3)\n"
                      "Set install drive = C:\n"
                      "Set install path = \\APP\\\n"
                      "Create directory\n"
                      "Ask to install or skip to :DOCS\n"
                      ":DOCS\n"
                      "EXACTLY13.TXT122768 ( 90003)\n"
                      "CON               0 (     0)\n"
                      "End of installation\n\n"});
  c.push_back({.name = "AnEmptyPackageLists",
               .package = [] { return PackageWriter{}; },
               .args = {"/v"},
               .out = "End of installation\n\n"});
  // No END is stored here, yet the closing line is printed: the end of the data counts as the end
  // of the script.
  c.push_back({.name = "ARecordCutInsideItsBlockListIsListedWithItsSumsSoFar",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_FILE).FileRecordBody("A.TXT", kTime, kDate,
                                                  {RawBlock("abcd"), RawBlock("efgh")});
                     // The cut takes two bytes from the end of the record, yet the second block
                     // still counts with its full length: 4 + 4 = 8 in both sums.
                     p.bytes.resize(p.bytes.size() - 2);
                     return p;
                   },
               .args = {"/V"},
               .out = "A.TXT             8 (     8)\nEnd of installation\n\n"});
  return c;
}

}  // namespace vyn::testing
