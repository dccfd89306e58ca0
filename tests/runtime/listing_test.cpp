// Whole runs of listing mode.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Runs packages with the switch /V and compares the printed lines, which name the instructions
// without carrying them out. A file's line gives its expanded size and, in brackets, its stored
// size, both summed over the blocks. The lengths stated in the package count here, not the bytes
// really present.
class ListingTest : public InstallerTest {
 protected:
  RunResult List(const PackageWriter& p) {
    RunOptions options;
    options.args = {"/V"};
    return Run(p, options);
  }
};

TEST_F(ListingTest, EveryInstructionHasItsLine) {
  std::vector<Block> big(3, RawBlock(std::string(30000, 'z')));
  // Expanded, the blocks make 3 * 30000 + 32768 = 122768 bytes; stored, 3 * 30000 + 3 = 90003.
  // Both sums are beyond 16 bits.
  big.push_back(CompressedBlock(32768, {0x07, 0x01, 0x02}));
  PackageWriter p;
  p.Op(OP_ASK_PATH, "Path %s? ").Op(OP_ASK_DRIVE, "Drive? ").Op(OP_PERFORM, "ECHO %ID%");
  p.Op(OP_ASK_CONTINUE).File("README.TXT", 0, 0, {RawBlock("abc")});
  // The words 11 and 0xFFFF leave no line and the listing goes on, whereas an installing run stops
  // at them.
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR).Word(11).Word(0xFFFF);
  // A name of 13 characters fills its column, so a six-digit size follows without a space.
  p.Op(OP_ASK_SKIP, "DOCS").Op(OP_LABEL, "DOCS").File("EXACTLY13.TXT", 0, 0, big);
  p.File("CON", 0, 0, {}).Op(OP_END).Op(OP_MAKE_DIR);
  RunResult r = List(p);
  EXPECT_EQ(r.out,
            "Ask 'Path %s? '\n"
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
            "End of installation\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Exists(WorkFile("README.TXT")));
}

TEST_F(ListingTest, EmptyAndCutPackagesEndTheListing) {
  EXPECT_EQ(List(PackageWriter{}).out, "End of installation\n\n");
  PackageWriter p;
  p.Op(OP_FILE).FileRecordBody("A.TXT", 0, 0, {RawBlock("abcd"), RawBlock("efgh")});
  // Two bytes of the last block are gone, yet the totals stay at 4 + 4 = 8.
  p.bytes.resize(p.bytes.size() - 2);
  RunResult r = List(p);
  EXPECT_EQ(r.out, "A.TXT             8 (     8)\nEnd of installation\n\n");
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
}  // namespace vyn::testing
