// Whole runs of command lines: which verb a line makes, what ECHO shows, the text files of
// CREATE, WRITE and CLOSE byte for byte, and the values INPUT reads.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using script::OP_PERFORM;

// Each test turns a list of command lines into a package with one OP_PERFORM per line, runs it
// through the fixture and compares console output, error output, exit code and files. With
// supplies the typed input and the environment for the run. A script's end prints a line end of
// its own, which is why expected outputs carry one more "\n" than their commands account for.
PackageWriter Lines(const std::vector<std::string>& lines) {
  PackageWriter p;
  for (const std::string& line : lines) p.Op(OP_PERFORM, line);
  return p;
}

RunOptions With(std::string input, std::vector<std::string> env = {}) {
  RunOptions options;
  options.input = std::move(input);
  options.env = std::move(env);
  return options;
}

class CommandLineTest : public InstallerTest {};

TEST_F(CommandLineTest, VerbChosenByLeadingCharactersInAnyCase) {
  struct Case {
    std::string line;
    std::string out;  // before the line end of the script's end
  };
  // ECHO and WRITE count as verbs only with a blank behind them, while CLOSE is recognised by its
  // five letters alone, so "closed" closes too and prints its line end. A leading blank hides the
  // verb. Variables are expanded before the verb is looked for, which lets %CMD% supply it.
  const Case cases[] = {
      {"ECHO hi", "hi\n"},
      {"echo hi", "hi\n"},
      {"ECHO", ""},  // no blank: no verb
      {"ECHOhi", ""},
      {"ECHO ", "\n"},
      {"ECHO   x", "  x\n"},  // only the blank after the verb goes
      {"ECHO x  ", "x  \n"},
      {"echo 100%", "100%\n"},
      {"ECHO %%s %d %n", "%%s %d %n\n"},  // printed literally
      {"%CMD% hi", "hi\n"},               // CMD=ECHO
      {"closed", "\n"},
      {"CLOSE NOW", "\n"},
      {"close all", "\n"},
      {"CLOS", ""},
      {"WRITE x", "."},  // no file current: the mark only
      {"WRITEx", ""},
      {"REM nothing", ""},
      {" ECHO x", ""},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines({c.line}), With("", {"CMD=ECHO"}));
    EXPECT_EQ(r.out, c.out + "\n") << c.line;
    EXPECT_EQ(r.err, "") << c.line;
    EXPECT_EQ(r.exit_code, 0) << c.line;
  }
}

TEST_F(CommandLineTest, LineOverTheBufferIsNotPerformed) {
  const std::string ten = "0123456789";
  struct Case {
    std::string name;
    std::string line;
    std::string out;
  };
  // The length after expansion is what counts: 5 + 496 + 10 = 511 characters still run, 512 do
  // not, although that line is only 507 long as written. An overlong line is dropped whole, so the
  // cut CREATE neither prints its message nor opens a file.
  const Case cases[] = {
      {"expanded to 511", "ECHO " + std::string(496, 'a') + "%TEN%", std::string(496, 'a') + ten},
      {"expanded to 512", "ECHO " + std::string(497, 'a') + "%TEN%", ""},
      {"operand of 512", "ECHO " + std::string(507, 'a'), ""},
      {"cut CREATE", "CREATE " + std::string(500, 'a') + "%TEN%", ""},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines({c.line}), With("", {"TEN=" + ten}));
    EXPECT_EQ(r.out, c.out + (c.out.empty() ? "" : "\n") + "\n") << c.name;
    EXPECT_EQ(r.exit_code, 0) << c.name;
  }
}

TEST_F(CommandLineTest, TextFileHasCrLfLinesAndDotsOnTheConsole) {
  RunResult r = Run(Lines(
      {"CREATE A.TXT", "WRITE one", "WRITE ", "WRITE %ISDSK% 50%", "CLOSE", "WRITE after close"}));
  // Three dots for the three WRITE lines, a line end from CLOSE, then one dot for the WRITE that
  // has no file to go to.
  EXPECT_EQ(r.out, "\nCreating A.TXT...\n.\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(WorkFile("A.TXT")), "one\r\n\r\nC: 50%\r\n");
}

TEST_F(CommandLineTest, CreateEmptiesAnExistingFileFoundInAnyCase) {
  WriteFileBytes(WorkFile("old.txt"), "old contents\r\n");
  RunResult r = Run(Lines({"CREATE OLD.TXT", "WRITE new", "CLOSE"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadFileBytes(WorkFile("old.txt")), "new\r\n");
  // On a host that tells case apart, a second file under the typed spelling would mean the
  // existing one had not been found.
  EXPECT_FALSE(Exists(WorkFile("OLD.TXT")));
}

TEST_F(CommandLineTest, SecondCreateWithoutCloseLeavesTheFirstComplete) {
  RunResult r = Run(Lines({"CREATE A.TXT", "WRITE 1", "CREATE B.TXT", "WRITE 2"}));
  // The line end before the second "Creating" appears once, so the first file's line is closed
  // without a blank line between. B.TXT is complete with no CLOSE at all.
  EXPECT_EQ(r.out, "\nCreating A.TXT.\nCreating B.TXT.\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("A.TXT")), "1\r\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("B.TXT")), "2\r\n");
}

TEST_F(CommandLineTest, OpenTextIsCompleteOnDiskWhenTheInstallerFails) {
  PackageWriter cant_open = Lines({"CREATE A.TXT", "WRITE kept", "CREATE NODIR\\X.TXT"});
  PackageWriter illegal = Lines({"CREATE A.TXT", "WRITE kept"});
  illegal.Word(0x7777);
  struct Case {
    std::string name;
    PackageWriter package;
    std::string out, err;
  };
  // A failed CREATE reports on standard output, straight after its unfinished "Creating" line,
  // whereas the illegal word reports on standard error. Both end with 255, and the text written
  // earlier must already be in A.TXT.
  const Case cases[] = {
      {"CREATE in a missing directory", cant_open,
       "\nCreating A.TXT.\nCreating NODIR\\X.TXT"
       "Can't open file: NODIR\\X.TXT",
       ""},
      {"illegal word", illegal, "\nCreating A.TXT.", "Illegal installation file"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.package);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.exit_code, 255) << c.name;
    EXPECT_EQ(ReadFileBytes(WorkFile("A.TXT")), "kept\r\n") << c.name;
    EXPECT_FALSE(Exists(WorkFile("NODIR"))) << c.name;
  }
}

TEST_F(CommandLineTest, InputReadsAnswersDefaultsAndRemovals) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::string input;
    std::string out;
  };
  // OLD=1 is set for every case, so a removal shows as %OLD% left unexpanded. Names are stored in
  // capitals, values as typed without their line end. With an empty name no answer is consumed, so
  // "first" is still there for the next INPUT.
  const Case cases[] = {
      {"default on empty answer", {"INPUT dir,C:\\X", "ECHO [%DIR%]"}, "\n", "[C:\\X]\n"},
      {"typed answer", {"INPUT dir,C:\\X", "ECHO [%DIR%]"}, "D:\\Y\r\n", "[D:\\Y]\n"},
      {"empty answer removes", {"INPUT OLD", "ECHO [%OLD%]"}, "\n", "[%OLD%]\n"},
      {"empty default removes", {"INPUT OLD,", "ECHO [%OLD%]"}, "\n", "[%OLD%]\n"},
      {"default from expansion", {"INPUT D,%ISDSK%\\", "ECHO [%D%]"}, "\n", "[C:\\]\n"},
      {"answer not expanded", {"INPUT A", "ECHO [%A%]"}, "%ISDSK%\n", "[%ISDSK%]\n"},
      {"text after the first comma", {"INPUT A,b,c", "ECHO [%A%]"}, "\n", "[b,c]\n"},
      {"blank kept in the value", {"INPUT A,x", "ECHO [%A%]"}, " y \n", "[ y ]\n"},
      {"end of input after text", {"INPUT A,def", "ECHO [%A%]"}, "typed", "[typed]\n"},
      {"end of input at once", {"INPUT A,def", "INPUT B", "ECHO [%A%][%B%]"}, "", "[def][%B%]\n"},
      {"empty name reads nothing", {"INPUT ,x", "INPUT A", "ECHO [%A%]"}, "first\n", "[first]\n"},
      {"name with a blank", {"INPUT my dir,x", "ECHO [%MY DIR%]", "DOS SET"}, "\n", ""},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines(c.lines), With(c.input, {"OLD=1"}));
    // An empty `out` marks the case that prints the whole environment through DOS SET; only the
    // two lines of interest are searched for.
    if (c.out.empty()) {
      EXPECT_NE(r.out.find("[%MY DIR%]\n"), std::string::npos) << c.name;
      EXPECT_NE(r.out.find("\nMY DIR=x\n"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(r.out, c.out + "\n") << c.name;
    }
    EXPECT_EQ(r.exit_code, 0) << c.name;
  }
}

TEST_F(CommandLineTest, LongAnswerIsCutSoTheEntryFits) {
  RunResult r = Run(Lines({"INPUT ab", "DOS SET"}), With(std::string(600, 'x') + "\n"));
  // "AB=" and 508 characters make an entry of 511; the second search shows that not one more x was
  // kept.
  EXPECT_NE(r.out.find("\nAB=" + std::string(508, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(r.out.find(std::string(509, 'x')), std::string::npos);
}

}  // namespace
}  // namespace vyn::testing
