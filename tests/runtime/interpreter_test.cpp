// Whole runs about the run loop and start-up: the end of the script, words outside the
// opcode table, cut packages, switches.
#include <gtest/gtest.h>

#include "installer/messages.h"
#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Small scripts are run to their end, to an illegal word or to a cut, and the line ends tell how
// the run finished. A script that ends normally prints one last line end on standard output and
// exits with 0, even when the package breaks off. An illegal word skips that line end, reports on
// standard error and exits with 255.
class RunLoopTest : public InstallerTest {};

TEST_F(RunLoopTest, EmptyPackageEndsWithOneLineEnd) {
  RunResult r = Run(PackageWriter{});
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(RunLoopTest, WordOutsideTableIsIllegalAndStopsEverythingBehindIt) {
  // 0x8000 and 0xFFFF are negative as signed 16-bit numbers, so a signed comparison with the upper
  // end of the table alone would let them through.
  for (int word : {11, 12, 255, 0x8000, 0xFFFF}) {
    PackageWriter p;
    p.Op(OP_SET_PATH, "\\").File("BEFORE.TXT", 0, 0, {RawBlock("x")});
    p.Word(static_cast<uint16_t>(word));
    p.File("AFTER.TXT", 0, 0, {RawBlock("y")});
    RunResult r = Run(p);
    // The single line end here closes the record of BEFORE.TXT; the one for the end of the script
    // is missing.
    EXPECT_EQ(r.out, "\nCreating \\BEFORE.TXT..\n") << word;
    EXPECT_EQ(r.err, "Illegal installation file") << word;
    EXPECT_EQ(r.exit_code, 255) << word;
    EXPECT_TRUE(Exists(WorkFile("BEFORE.TXT")));
    EXPECT_FALSE(Exists(WorkFile("AFTER.TXT")));
  }
}

TEST_F(RunLoopTest, InstructionsAfterEndAreNeverRead) {
  PackageWriter p;
  // 0x7777 is no opcode, so reading even one word past the end would turn exit code 0 into 255.
  p.Op(OP_END).Word(0x7777).File("X.TXT", 0, 0, {RawBlock("x")});
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Exists(WorkFile("X.TXT")));
}

TEST_F(RunLoopTest, PackageCutInsideAnInstructionEnds) {
  struct Case {
    std::string name;
    std::string tail;  // raw bytes after a complete SET_DRIVE
  };
  // The first tail is the low half of a word without its high byte. The second is a complete word
  // 7 whose string lacks the closing zero. Both count as the end of the script, not as a fault.
  const Case cases[] = {
      {"lone byte of a word", "\x07"},
      {"string cut by the end", std::string("\x07\x00\\AP", 5)},
  };
  for (const Case& c : cases) {
    PackageWriter p;
    p.Op(OP_SET_DRIVE, "C:").Raw(c.tail);
    RunResult r = Run(p);
    EXPECT_EQ(r.out, "\n") << c.name;
    EXPECT_EQ(r.exit_code, 0) << c.name;
  }
}

TEST_F(RunLoopTest, LabelInTheNormalFlowDoesNothing) {
  PackageWriter p;
  p.Op(OP_LABEL, "HERE").File("A.TXT", 0, 0, {RawBlock("a")});
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "\nCreating A.TXT..\n\n");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(RunLoopTest, SwitchesAreWholeArgumentsInAnyCase) {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:");
  const std::string listing = "Set install drive = C:\nEnd of installation\n\n";
  struct Case {
    std::vector<std::string> args;
    bool lists;
  };
  // The switch may stand anywhere among the arguments, beside unknown ones, but joined letters, a
  // trailing space or a dash keep it from matching. The one instruction prints nothing when
  // installed, so the listing text alone shows which mode ran.
  const Case cases[] = {
      {{"/V"}, true},   {{"/v"}, true},   {{"/D", "/V"}, true}, {{"x", "/v", "/d"}, true},
      {{"/VD"}, false}, {{"/V "}, false}, {{"-V"}, false},      {{"/DV"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.args = c.args;
    RunResult r = Run(p, options);
    EXPECT_EQ(r.out, c.lists ? listing : "\n") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.exit_code, 0);
  }
}

}  // namespace
}  // namespace vyn::testing
