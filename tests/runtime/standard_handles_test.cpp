// An installer started with standard input, output or error closed: the package and the
// installed files must never stand in for them, so the files are exact and a closed
// standard input answers as an empty one.
#include <gtest/gtest.h>

#include "installer/messages.h"
#include "installer_fixture.h"

namespace vyn::testing {
namespace {

// B.TXT is larger than the reader's read-ahead, so that at the question the package's
// position lies inside it and a byte of it would be there to read.
const std::string kLarge(30000, 'y');

PackageWriter QuestionThenFiles() {
  PackageWriter p;
  p.Op(6, "C:").Op(7, "\\APP\\").Op(8);
  p.File("A.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("alpha\n")});
  p.Op(4);  // Continue [Y/N]
  p.File("B.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15),
         {RawBlock(kLarge), RawBlock(kLarge), RawBlock(kLarge)});
  p.Op(0);
  return p;
}

TEST_F(InstallerTest, AClosedStandardInputAnswersAsAnEmptyOne) {
  RunOptions options;
  options.closed = {0};
  RunResult run = Run(QuestionThenFiles(), options);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out,
            "\nCreating C:\\APP\\A.TXT..\nContinue [Y/N] \n" + std::string(text::kTerminated));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "alpha\n");
  EXPECT_FALSE(Exists(WorkFile("APP/B.TXT")));
}

TEST_F(InstallerTest, AllThreeClosedLeaveTheInstalledFilesExact) {
  PackageWriter p;
  p.Op(6, "C:").Op(7, "\\APP\\").Op(8);
  p.File("A.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("alpha\n")});
  p.File("B.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("beta\n")});
  p.Op(0);
  RunOptions options;
  options.closed = {0, 1, 2};
  RunResult run = Run(p, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "alpha\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/B.TXT")), "beta\n");
}

TEST_F(InstallerTest, AFatalMessageWithErrorClosedGoesNowhere) {
  PackageWriter p;
  p.Op(6, "C:").Op(7, "\\APP\\").Op(8);
  Block bad = RawBlock("gamma\n");
  bad.checksum ^= 1;
  p.File("A.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("alpha\n")});
  p.File("C.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {bad});
  RunOptions options;
  options.closed = {1, 2};
  RunResult run = Run(p, options);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "alpha\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/C.TXT")), "");
}

}  // namespace
}  // namespace vyn::testing
