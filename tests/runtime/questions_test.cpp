// Whole runs of the yes/no questions and the skip to a label.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

class QuestionsTest : public InstallerTest {
 protected:
  RunResult RunWith(const PackageWriter& p, const std::string& input,
                    std::vector<std::string> args = {}) {
    RunOptions options;
    options.input = input;
    options.args = std::move(args);
    return Run(p, options);
  }
};

TEST_F(QuestionsTest, ContinueGoesOnOnlyForY) {
  struct Case {
    std::string input;
    bool goes_on;
  };
  const Case cases[] = {{"y", true},   {"Y", true},   {"yes", true}, {"n", false},
                        {"\n", false}, {"\r", false}, {"x", false},  {"", false}};
  for (const Case& c : cases) {
    std::remove(WorkFile("A.TXT").c_str());
    PackageWriter p;
    p.Op(OP_ASK_CONTINUE).File("A.TXT", 0, 0, {RawBlock("a")});
    RunResult r = RunWith(p, c.input, {"/D"});
    std::string echo = c.input.substr(0, 1);
    if (c.goes_on) {
      EXPECT_EQ(r.out, "Continue [Y/N] " + echo + "\n\nCreating A.TXT..\n\n");
      EXPECT_EQ(r.exit_code, 0);
    } else {
      EXPECT_EQ(r.out, "Continue [Y/N] " + echo + "\nThis installation was terminated\n");
      EXPECT_EQ(r.exit_code, 255);
      EXPECT_FALSE(Exists(WorkFile("A.TXT")));
    }
    EXPECT_EQ(r.err, "");
  }
}

// A section that holds every kind of instruction, a word outside the table and a nested
// question; none of it may run when skipped.
PackageWriter SkippableSection(const std::string& asked, const std::string& label) {
  PackageWriter p;
  p.Op(OP_ASK_SKIP, asked);
  p.File("SKIPPED.TXT", 0, 0, {RawBlock("s"), RawBlock("t")}).Word(0x1234);
  p.Op(OP_ASK_CONTINUE).Op(OP_ASK_SKIP, "OTHER").Op(OP_SET_DRIVE, "Q:");
  p.Op(OP_SET_PATH, "\\NO\\").Op(OP_MAKE_DIR).Op(OP_PERFORM, "ECHO no").Op(OP_ASK_DRIVE, "?");
  p.Op(OP_ASK_PATH, "?").Op(OP_LABEL, "NOT" + label);
  p.Op(OP_LABEL, label).File("AFTER.TXT", 0, 0, {RawBlock("a")});
  return p;
}

TEST_F(QuestionsTest, NoSkipsToTheLabelInAnyCaseRunningNothing) {
  for (const char* answer : {"n", "\n", ""}) {
    RunResult r = RunWith(SkippableSection("Docs", "dOCS"), answer);
    std::string echo = std::string(answer).substr(0, 1);
    EXPECT_EQ(r.out, "[Y/N] " + echo + "\n\nCreating AFTER.TXT..\n\n") << answer;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(Exists(WorkFile("SKIPPED.TXT")));
    EXPECT_FALSE(Exists(WorkFile("NO")));
    EXPECT_TRUE(Exists(WorkFile("AFTER.TXT")));
  }
}

TEST_F(QuestionsTest, YesRunsTheSectionAndPassesItsLabel) {
  PackageWriter p;
  p.Op(OP_ASK_SKIP, "DOCS").File("IN.TXT", 0, 0, {RawBlock("i")});
  p.Op(OP_LABEL, "DOCS").File("AFTER.TXT", 0, 0, {RawBlock("a")});
  RunResult r = RunWith(p, "y");
  EXPECT_EQ(r.out, "[Y/N] y\n\nCreating IN.TXT..\n\nCreating AFTER.TXT..\n\n");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(QuestionsTest, MissingLabelEndsOnlyWhenSkipping) {
  PackageWriter p;
  p.Op(OP_LABEL, "EARLIER").Op(OP_ASK_SKIP, "EARLIER").File("X.TXT", 0, 0, {RawBlock("x")});
  p.Op(OP_LABEL, "EARLIERX");
  RunResult yes = RunWith(p, "Y");
  EXPECT_EQ(yes.exit_code, 0);
  EXPECT_EQ(yes.err, "");
  std::remove(WorkFile("X.TXT").c_str());
  RunResult no = RunWith(p, "N");
  EXPECT_EQ(no.out, "[Y/N] N\n");
  EXPECT_EQ(no.err, "Target EARLIER not found");
  EXPECT_EQ(no.exit_code, 255);
  EXPECT_FALSE(Exists(WorkFile("X.TXT")));
}

TEST_F(QuestionsTest, OverlongLabelsMatchOnlyWhole) {
  const std::string name(600, 'L');
  PackageWriter p;
  p.Op(OP_ASK_SKIP, name).Op(OP_LABEL, name.substr(0, 511)).File("A", 0, 0, {RawBlock("a")});
  p.Op(OP_LABEL, name + "X").Op(OP_LABEL, name).File("B", 0, 0, {RawBlock("b")});
  RunResult r = RunWith(p, "n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Exists(WorkFile("A")));
  EXPECT_TRUE(Exists(WorkFile("B")));
}

TEST_F(QuestionsTest, LabelRightBehindTheQuestionSkipsNothing) {
  PackageWriter p;
  p.Op(OP_ASK_SKIP, "L").Op(OP_LABEL, "l").File("A.TXT", 0, 0, {RawBlock("a")});
  RunResult r = RunWith(p, "n");
  EXPECT_EQ(r.out, "[Y/N] n\n\nCreating A.TXT..\n\n");
}

TEST_F(QuestionsTest, RecordCutInsideSkippedSectionEndsTheScan) {
  PackageWriter p;
  p.Op(OP_ASK_SKIP, "L").Op(OP_FILE).FileRecordBody("A.TXT", 0, 0, {RawBlock("abcd")});
  p.bytes.resize(p.bytes.size() - 2);
  RunResult r = RunWith(p, "n");
  EXPECT_EQ(r.err, "Target L not found");
  EXPECT_EQ(r.exit_code, 255);
}

TEST_F(QuestionsTest, KeystrokesAndLinesFromOnePipeStayInStep) {
  PackageWriter p;
  p.Op(OP_ASK_DRIVE, "Drive? ").Op(OP_ASK_CONTINUE).Op(OP_ASK_PATH, "Path? ");
  p.Op(OP_ASK_SKIP, "L").Op(OP_MAKE_DIR).Op(OP_LABEL, "L").Op(OP_ASK_CONTINUE);
  p.File("F.TXT", 0, 0, {RawBlock("f")});
  RunResult r = RunWith(p, "C:\nyNEW\\DIR\nyY");
  EXPECT_EQ(r.out,
            "Drive? Continue [Y/N] y\nPath? [Y/N] y\nContinue [Y/N] Y\n"
            "\nCreating C:NEW\\DIR\\F.TXT..\n\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(WorkFile("NEW/DIR/F.TXT")), "f");
}

TEST_F(QuestionsTest, KeystrokeOnATerminalNeedsNoEnterAndEnterIsNo) {
  PackageWriter p;
  p.Op(OP_ASK_CONTINUE).Op(OP_ASK_SKIP, "L").File("A.TXT", 0, 0, {RawBlock("a")});
  p.Op(OP_LABEL, "L").Op(OP_ASK_CONTINUE);
  std::string installer = MakeInstaller(dir.path, p.bytes);
  RunOptions options;
  options.cwd = work;
  RunResult r = RunOnTerminal(installer, options,
                              {{"Continue [Y/N] ", "y"}, {"[Y/N] ", "\r"}, {"[Y/N] ", "n"}});
  // The terminal turns each line end written into CR LF; the keystrokes are echoed once,
  // by the installer, and Enter arrives as CR.
  EXPECT_EQ(r.out,
            "Continue [Y/N] y\r\n[Y/N] \r\r\nContinue [Y/N] n\r\n"
            "This installation was terminated\r\n");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_TRUE(r.terminal_restored);
  EXPECT_FALSE(Exists(WorkFile("A.TXT")));
}

TEST_F(QuestionsTest, SignalWhileWaitingForAKeystrokeRestoresTheTerminal) {
  PackageWriter p;
  p.Op(OP_ASK_CONTINUE);
  std::string installer = MakeInstaller(dir.path, p.bytes);
  RunOptions options;
  options.cwd = work;
  RunResult r = RunOnTerminal(installer, options, {{"Continue [Y/N] ", ""}});
  EXPECT_EQ(r.exit_code, 128 + SIGTERM);
  EXPECT_TRUE(r.terminal_restored);
}

}  // namespace
}  // namespace vyn::testing
