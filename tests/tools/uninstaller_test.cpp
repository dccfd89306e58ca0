// The uninstaller's command lines as decompile shows them, for a table of scripts (folders
// deepest first, several destinations, the console, a file named twice, a skipped section,
// the script's own text file), the scripts it refuses with their messages, and the round
// trip: the decompiled script builds the same package without the option and is refused
// with it, since it writes UNINSTAL.BAT itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "vynpack_run.h"

namespace vyn::testing {
namespace {

struct LinesCase {
  // Becomes the last part of the test's name, so it has to be unique in its table and made of
  // characters GoogleTest accepts there, with no blanks or dashes.
  const char* name;
  std::string script;
  std::vector<std::string> lines;  // the PERFORM lines of the decompiled script
};

// Both this and kEnd must stay above kLinesCases: the table calls Batch while it is being
// initialized, and objects in one source file are initialized in the order they are defined. One
// row also picks their entries by index, so a line added here has to be added there too.
const std::vector<std::string> kCreate = {"CREATE %ID_%UNINSTAL.BAT", "WRITE @ECHO OFF"};
// The batch file deletes itself last, since the command interpreter reads it from disk while
// running it and could not go on to lines after its own deletion.
const std::vector<std::string> kEnd = {"WRITE IF EXIST %ID_%UNINSTAL.BAT DEL %ID_%UNINSTAL.BAT",
                                       "CLOSE"};

// The middle lines are batch text, so they get the WRITE prefix here; Batch({"X"}) gives CREATE,
// WRITE @ECHO OFF, WRITE X, the self-deletion and CLOSE.
std::vector<std::string> Batch(const std::vector<std::string>& middle) {
  std::vector<std::string> lines = kCreate;
  for (const std::string& line : middle) lines.push_back("WRITE " + line);
  lines.insert(lines.end(), kEnd.begin(), kEnd.end());
  return lines;
}

std::string Del(const std::string& path) {
  return "IF EXIST " + path + " DEL " + path;
}
// In DOS the device NUL is found in any folder that exists, so this tests for the folder itself.
// RD removes only empty folders, which is why the rows expect these lines after the DEL lines and
// a folder before its parent.
std::string Rd(const std::string& path) {
  return "IF EXIST " + path + "\\NUL RD " + path;
}

const LinesCase kLinesCases[] = {
    {"FilesThenFoldersDeepestFirst",
     "SET_PATH \"C:\\APP\\\"\nMAKE_DIR\nFILE \"A\\B\\C.TXT\" FROM \"a.txt\"\n"
     "FILE \"README.TXT\" FROM \"a.txt\"\nFILE \"A\\D.TXT\" FROM \"a.txt\"\n"
     "FILE \"E\\F.TXT\" FROM \"a.txt\"\nUNINSTALLER\nEND\n",
     Batch({Del("%ID_%A\\B\\C.TXT"), Del("%ID_%README.TXT"), Del("%ID_%A\\D.TXT"),
            Del("%ID_%E\\F.TXT"), Rd("%ID_%A\\B"), Rd("%ID_%A"), Rd("%ID_%E")})},
    {"TheConsoleIsNoFileAndAFileNamedTwiceIsListedOnce",
     "SET_PATH \"C:\\APP\\\"\nFILE \"CON\" FROM \"a.txt\"\nFILE \"x.txt\" FROM \"a.txt\"\n"
     "ASK_SKIP \"L\"\nFILE \"X.TXT\" FROM \"a.txt\"\nLABEL \"L\"\nFILE \"SUB/Y.TXT\" FROM "
     "\"a.txt\"\nUNINSTALLER\n",
     Batch({Del("%ID_%x.txt"), Del("%ID_%SUB\\Y.TXT"), Rd("%ID_%SUB")})},
    // A skipped section's files are listed too: IF EXIST passes over what was not made.
    {"ASectionsFilesAndTheScriptsOwnTextFile",
     "SET_PATH \"C:\\APP\\\"\nASK_SKIP \"L\"\nFILE \"M\\A.MID\" FROM \"a.txt\"\nLABEL \"L\"\n"
     "PERFORM \"CREATE %ID_%APP.CFG\"\nPERFORM \"CLOSE\"\nPERFORM \"CREATE %ISDSK%\\LOG.TXT\"\n"
     "UNINSTALLER\nEND\n",
     {"CREATE %ID_%APP.CFG", "CLOSE", "CREATE %ISDSK%\\LOG.TXT", kCreate[0], kCreate[1],
      "WRITE " + Del("%ID_%M\\A.MID"), "WRITE " + Del("%ID_%APP.CFG"), "WRITE " + Rd("%ID_%M"),
      kEnd[0], kEnd[1]}},
    // A destination that was changed is named as written; the one in force as %ID_%, which
    // holds an answer to ASK_PATH.
    {"SeveralDestinations",
     "SET_DRIVE \"C:\"\nSET_PATH \"\\DRV\\\"\nFILE \"D\\X.SYS\" FROM \"a.txt\"\n"
     "SET_PATH \"\\APP\\\"\nASK_PATH \"Where? \"\nFILE \"D\\Y.EXE\" FROM \"a.txt\"\n"
     "UNINSTALLER\nEND\n",
     Batch({Del("C:\\DRV\\D\\X.SYS"), Del("%ID_%D\\Y.EXE"), Rd("C:\\DRV\\D"), Rd("%ID_%D")})},
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of a dump
// of the struct's bytes.
void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.name;
}

class UninstallerLinesTest : public ::testing::TestWithParam<LinesCase> {};

std::vector<std::string> PerformLines(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  const std::string start = "PERFORM      \"";
  for (std::string line; std::getline(in, line);) {
    // Takes the text between the prefix and the closing quote, so the line for "CLOSE" yields
    // CLOSE. The extra 1 drops that quote, which must be the line's last character.
    if (line.starts_with(start))
      lines.push_back(line.substr(start.size(), line.size() - start.size() - 1));
  }
  return lines;
}

TEST_P(UninstallerLinesTest, DecompileShowsThem) {
  TempDir dir;
  WriteFileBytes(dir / "s.vyn", GetParam().script);
  WriteFileBytes(dir / "a.txt", "a");
  const RunResult built =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "PACKAGE", "--package-only", "-q"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  ASSERT_EQ(RunVynpack(dir.path, {"decompile", "PACKAGE", "-d", "dec"}).exit_code, 0);
  EXPECT_EQ(PerformLines(ReadFileBytes(dir / "dec/setup.vyn")), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, UninstallerLinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct RefusedCase {
  const char* name;
  std::string script;
  // Both count from 1, and the column is mostly that of the operand's opening quote: 6 after FILE,
  // 9 after PERFORM, 10 after SET_PATH.
  int line, column;
  std::string message;  // the error's text; its note is not compared
};

// In the row over the line limit, the path is 3 + 40 + 1 + 20 + 6 = 70 characters, and IF EXIST,
// the path, DEL and the path again make 9 + 70 + 5 + 70 = 154. The length is thus taken with the
// default destination written out, not with %ID_%. That error stands at 4:1, the END line, rather
// than at the FILE.
const RefusedCase kRefusedCases[] = {
    {"NoDestination", "FILE \"A.TXT\" FROM \"a.txt\"\nUNINSTALLER\n", 1, 6,
     "the uninstaller cannot name this file: no destination is named before it, so it goes to "
     "the current directory"},
    {"OnlyAQuestion", "ASK_PATH \"Where? \"\nFILE \"A.TXT\" FROM \"a.txt\"\nUNINSTALLER\n", 2, 6,
     "the uninstaller cannot name this file: its destination comes only from a question, which "
     "an empty answer leaves unset"},
    {"AnAskedDestinationChangedLater",
     "SET_PATH \"C:\\APP\\\"\nASK_PATH \"Where? \"\nFILE \"A.TXT\" FROM \"a.txt\"\n"
     "SET_PATH \"C:\\DRV\\\"\nUNINSTALLER\n",
     3, 6,
     "the uninstaller cannot name this file: its destination is asked at line 2 and changed "
     "again before the end, where the batch file is written"},
    {"AFileNamedLikeTheBatchFile",
     "SET_PATH \"C:\\APP\\\"\nFILE \"uninstal.bat\" FROM \"a.txt\"\nUNINSTALLER\n", 2, 6,
     "the install has a file UNINSTAL.BAT, the name of the uninstaller's batch file"},
    {"TheScriptWritesTheBatchFile",
     "SET_PATH \"C:\\APP\\\"\nPERFORM \"CREATE %ID_%UNINSTAL.BAT\"\nUNINSTALLER\n", 2, 9,
     "the script writes UNINSTAL.BAT itself, and the uninstaller would write it again"},
    {"AnAmpersandInAName", "SET_PATH \"C:\\APP\\\"\nFILE \"A&B.TXT\" FROM \"a.txt\"\nUNINSTALLER\n",
     2, 6,
     "the uninstaller's batch file cannot name 'A&B.TXT': it holds '&', which a command "
     "interpreter reads as syntax (DOS has no quotes)"},
    {"ABlankInAName", "SET_PATH \"C:\\APP\\\"\nFILE \"A B.TXT\" FROM \"a.txt\"\nUNINSTALLER\n", 2,
     6,
     "the uninstaller's batch file cannot name 'A B.TXT': it holds a blank, which a command "
     "interpreter reads as syntax (DOS has no quotes)"},
    // The default destination is written into the batch file as the names are.
    {"ABlankInTheDefaultDestination",
     "SET_PATH \"C:\\MY APP\\\"\nFILE \"A.TXT\" FROM \"a.txt\"\nUNINSTALLER\n", 1, 10,
     "the uninstaller's batch file cannot name the destination 'C:\\MY APP\\': it holds a "
     "blank, which a command interpreter reads as syntax (DOS has no quotes)"},
    {"APercentInTheDefaultDrive",
     "SET_DRIVE \"%X%\"\nSET_PATH \"\\APP\\\"\nFILE \"A.TXT\" FROM \"a.txt\"\nUNINSTALLER\n", 2, 10,
     "the uninstaller's batch file cannot name the destination '%X%\\APP\\': it holds '%', "
     "which a command interpreter reads as syntax (DOS has no quotes)"},
    {"ABlankInAnEarlierDestination",
     "SET_PATH \"C:\\MY DRV\\\"\nFILE \"A.TXT\" FROM \"a.txt\"\nSET_PATH \"C:\\APP\\\"\n"
     "UNINSTALLER\n",
     2, 6,
     "the uninstaller's batch file cannot name 'C:\\MY DRV\\A.TXT': it holds a blank, which a "
     "command interpreter reads as syntax (DOS has no quotes)"},
    {"ALineOverDosBatchLimit",
     "SET_PATH \"C:\\" + std::string(40, 'D') + "\\\"\nFILE \"" + std::string(20, 'F') +
         "\\A.TXT\" FROM \"a.txt\"\nUNINSTALLER\nEND\n",
     4, 1,
     "the uninstaller's line 'IF EXIST C:\\" + std::string(40, 'D') + "\\" + std::string(20, 'F') +
         "\\A.TXT DEL C:\\" + std::string(40, 'D') + "\\" + std::string(20, 'F') +
         "\\A.TXT' is 154 characters; DOS reads at most 127 of a batch file's line"},
    {"AnOperandBehindTheKeyword", "SET_PATH \"C:\\APP\\\"\nUNINSTALLER \"X\"\n", 2, 13,
     "unexpected text"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class UninstallerRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UninstallerRefusedTest, NamesTheLine) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "s.vyn", c.script);
  WriteFileBytes(dir / "a.txt", "a");
  const RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "PACKAGE", "--package-only", "-q"});
  // The closing newline makes the message match to its end, so extra text on that line fails the
  // test; searching instead of comparing lets a note follow.
  const std::string start = "s.vyn:" + std::to_string(c.line) + ":" + std::to_string(c.column) +
                            ": error: " + c.message + "\n";
  EXPECT_NE(r.err.find(start), std::string::npos) << r.err;
  EXPECT_EQ(r.exit_code, 2);
  // A refused build must not leave an output file that could be taken for a good one.
  EXPECT_FALSE(Exists(dir / "PACKAGE"));
}

INSTANTIATE_TEST_SUITE_P(Table, UninstallerRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// pack --uninstaller writes UNINSTALLER into its script; the decompiled package builds the
// same bytes as it is, and refuses the option, which would write the batch file twice.
TEST(UninstallerRoundTripTest, DecompiledBuildsTheSamePackageAndRefusesASecondUninstaller) {
  TempDir dir;
  std::filesystem::create_directories(dir / "game/DATA");
  WriteFileBytes(dir / "game/GAME.EXE", "MZ");
  // The file in a subfolder makes the uninstaller need an RD line besides its DEL lines.
  WriteFileBytes(dir / "game/DATA/MAPS.DAT", CompressibleText(40));
  const RunResult printed =
      RunVynpack(dir.path, {"pack", "game", "--uninstaller", "--print-script"});
  EXPECT_NE(printed.out.find("\nUNINSTALLER\nEND\n"), std::string::npos) << printed.out;
  ASSERT_EQ(
      RunVynpack(dir.path, {"pack", "game", "--uninstaller", "-o", "P1", "--package-only", "-q"})
          .exit_code,
      0);
  ASSERT_EQ(RunVynpack(dir.path, {"decompile", "P1", "-d", "dec"}).exit_code, 0);
  ASSERT_EQ(RunVynpack(dir.path, {"build", "dec/setup.vyn", "-o", "P2", "--package-only", "-q"})
                .exit_code,
            0);
  EXPECT_EQ(ReadFileBytes(dir / "P1"), ReadFileBytes(dir / "P2"));
  // Same script as for P2, so the added option alone accounts for the refusal.
  const RunResult again = RunVynpack(
      dir.path, {"build", "dec/setup.vyn", "-o", "P3", "--package-only", "-q", "--uninstaller"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("the script writes UNINSTAL.BAT itself"), std::string::npos)
      << again.err;
}

}  // namespace
}  // namespace vyn::testing
