// The installation variables: the source variables at start-up, the destination
// variables after each of the four operations, and the combined ID and ID_.
#include "variables/variables.h"

#include <gtest/gtest.h>

#include "in_process.h"
#include "installer/switches.h"
#include "package/package_reader.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Runs the operations in turn, each after its opcode word; returns what they printed.
std::string Perform(std::initializer_list<void (*)()> operations) {
  ::testing::internal::CaptureStdout();
  for (void (*operation)() : operations) {
    startup::ReadWord();
    operation();
  }
  return ::testing::internal::GetCapturedStdout();
}

std::string Destination() {
  return InProcess::Var("IDDSK") + "|" + InProcess::Var("IDDIR") + "|" + InProcess::Var("IDDIR_") +
         "|" + InProcess::Var("ID") + "|" + InProcess::Var("ID_");
}

TEST(InstallVariables, SourceVariablesFollowTheStartDirectory) {
  struct Case {
    std::string start;
    std::string isdir_, isdir;
  };
  const Case cases[] = {{"", "\\", "\\"},
                        {"DISK1", "\\DISK1\\", "\\DISK1"},
                        {"SETUP/DISK1", "\\SETUP\\DISK1\\", "\\SETUP\\DISK1"}};
  for (const Case& c : cases) {
    InProcess run(c.start, {"IDDSK=X:", "IDDIR=\\OLD", "IDDIR_=\\OLD\\", "ID=kept", "ID_=kept_"});
    EXPECT_EQ(InProcess::Var("ISDSK"), "C:");
    EXPECT_EQ(InProcess::Var("ISDIR_"), c.isdir_) << c.start;
    EXPECT_EQ(InProcess::Var("ISDIR"), c.isdir) << c.start;
    // Inherited destinations are gone; inherited ID and ID_ stay until the first change.
    EXPECT_EQ(Destination(), "<absent>|<absent>|<absent>|kept|kept_");
  }
}

TEST(InstallVariables, WholeSequenceOfSettingsAndAnswers) {
  InProcess run("SETUP");
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\");
  p.Op(OP_ASK_DRIVE, "Drive? ").Op(OP_ASK_PATH, "Path? ").Op(OP_ASK_PATH, "Path? ");
  p.Op(OP_ASK_PATH, "Path? ").Op(OP_ASK_PATH, "Path? ");
  run.Feed(p, "D:\n\\TOOLS\n\n\\\nC:\\APP\n");
  struct Step {
    void (*operation)();
    const char* after;
  };
  const Step steps[] = {
      {SetDrive, "C:|<absent>|<absent>|C:|C:"},
      {SetPath, "C:|\\APP|\\APP\\|C:\\APP|C:\\APP\\"},
      {AskDrive, "D:|\\APP|\\APP\\|D:\\APP|D:\\APP\\"},
      {AskPath, "D:|\\TOOLS|\\TOOLS\\|D:\\TOOLS|D:\\TOOLS\\"},
      {AskPath, "D:|\\TOOLS|\\TOOLS\\|D:\\TOOLS|D:\\TOOLS\\"},
      {AskPath, "D:|\\|\\|D:\\|D:\\"},
      {AskPath, "D:|C:\\APP|C:\\APP\\|D:C:\\APP|D:C:\\APP\\"},
  };
  std::string printed;
  for (const Step& step : steps) {
    printed += Perform({step.operation});
    EXPECT_EQ(Destination(), step.after);
  }
  EXPECT_EQ(printed, "Drive? Path? Path? Path? Path? ");
  EXPECT_EQ(InProcess::Var("ISDIR_"), "\\SETUP\\");
}

TEST(InstallVariables, AskPathAndSetPathForms) {
  struct Case {
    const char* text;
    bool ask;  // an answer to the question, or an operand of set path
    const char* iddir_;
    const char* iddir;
  };
  const Case cases[] = {
      {"\\APP\\", true, "\\APP\\", "\\APP"},
      {"\\APP", true, "\\APP\\", "\\APP"},
      {"\\", true, "\\", "\\"},
      {"APP", true, "APP\\", "APP"},
      {"C:\\APP", true, "C:\\APP\\", "C:\\APP"},
      {"app/", true, "app\\", "app"},  // a trailing slash is stored as a backslash
      {"\\APP\\", false, "\\APP\\", "\\APP"},
      {".\\SUB\\", false, ".\\SUB\\", ".\\SUB"},
      {"\\", false, "\\", "\\"},
      {"\\APP", false, "\\APP", "\\AP"},
  };
  for (const Case& c : cases) {
    InProcess run;
    PackageWriter p;
    p.Op(c.ask ? OP_ASK_PATH : OP_SET_PATH, c.ask ? "?" : c.text);
    run.Feed(p, c.ask ? std::string(c.text) + "\r\n" : "");
    Perform({c.ask ? AskPath : SetPath});
    EXPECT_EQ(InProcess::Var("IDDIR_"), c.iddir_) << c.text << (c.ask ? " asked" : " set");
    EXPECT_EQ(InProcess::Var("IDDIR"), c.iddir) << c.text << (c.ask ? " asked" : " set");
  }
}

TEST(InstallVariables, DriveWithoutColonAndEmptyDriveOperand) {
  InProcess run;
  PackageWriter p;
  p.Op(OP_SET_PATH, "\\APP\\").Op(OP_ASK_DRIVE, "?").Op(OP_SET_DRIVE, "");
  run.Feed(p, "D\n");
  Perform({SetPath, AskDrive});
  EXPECT_EQ(InProcess::Var("ID"), "D\\APP");
  Perform({SetDrive});
  EXPECT_EQ(Destination(), "<absent>|\\APP|\\APP\\|\\APP|\\APP\\");
}

TEST(InstallVariables, DefaultsSwitchAsksNothingAndConsumesThePrompts) {
  InProcess run;
  startup::UseDefaults = true;
  PackageWriter p;
  p.Op(OP_ASK_DRIVE, "Drive? ").Op(OP_ASK_PATH, "Path? ").Op(OP_SET_DRIVE, "E:");
  run.Feed(p, "D:\n\\X\n");
  EXPECT_EQ(Perform({AskDrive, AskPath, SetDrive}), "");
  EXPECT_EQ(Destination(), "E:|<absent>|<absent>|E:|E:");
  startup::UseDefaults = false;
}

TEST(InstallVariables, PromptIsPrintedLiterallyAndEndOfInputChangesNothing) {
  InProcess run;
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_ASK_DRIVE, "100% %s %d? ").Op(OP_ASK_PATH, "Path? ");
  run.Feed(p, "");
  EXPECT_EQ(Perform({SetDrive, AskDrive, AskPath}), "100% %s %d? Path? ");
  EXPECT_EQ(Destination(), "C:|<absent>|<absent>|C:|C:");
}

TEST(InstallVariables, OverlongTextsLeaveTheVariableAsItWas) {
  InProcess run;
  PackageWriter p;
  p.Op(OP_SET_PATH, "\\APP\\").Op(OP_ASK_PATH, "?");
  run.Feed(p, std::string(505, 'x') + "\n");
  Perform({SetPath, AskPath});
  // The answer is cut to 511 characters, and IDDIR_= with it and its backslash would not
  // fit in 511: the directory stays as it was, both forms of it.
  EXPECT_EQ(InProcess::Var("IDDIR_"), "\\APP\\");
  EXPECT_EQ(InProcess::Var("IDDIR"), "\\APP");
}

}  // namespace
}  // namespace vyn::testing
