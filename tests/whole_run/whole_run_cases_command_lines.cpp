// Command lines: which verb a line makes, what ECHO shows, the text files of CREATE, WRITE
// and CLOSE byte for byte (CREATE over an open file, WRITE with no file, CLOSE twice), the
// values INPUT reads, and lines that do not fit their buffer after expansion.
#include <string>

#include "whole_run_groups.h"

namespace vyn::testing {
namespace {

void AddVerbCases(std::vector<WholeRunCase>& c) {
  // The blank belongs to the verbs ECHO and WRITE: of ECHO, ECHOhi and "ECHO " just one prints, an
  // empty line, and WRITEx prints nothing. CLOSE needs none, so closed, CLOSE NOW and close all
  // each give a line end. %CMD% hi prints hi, so variables are expanded before the verb is chosen.
  c.push_back({.name = "TheVerbIsChosenByTheLeadingCharactersInAnyCase",
               .package =
                   [] {
                     return Lines({"ECHO hi", "echo hi", "ECHO", "ECHOhi", "ECHO ", "ECHO   x",
                                   "ECHO x  ", "echo 100%", "ECHO %%s %d %n", "%CMD% hi", "closed",
                                   "CLOSE NOW", "close all", "CLOS", "WRITE x", "WRITEx",
                                   "REM nothing", " ECHO x"});
                   },
               .env = {{"CMD", "ECHO"}},
               .out = "hi\nhi\n\n  x\nx  \n100%\n%%s %d %n\nhi\n\n\n\n.\n"});
  c.push_back({.name = "ALineOver511CharactersAfterExpansionIsNotPerformed",
               .package =
                   [] {
                     // The verb counts too: 5 + 496 + 10 = 511 characters still print, but 5 + 497
                     // + 10 = 512 do not, though that line is only 507 long before expansion. The
                     // CREATE line comes to 517 and makes no file. A line too long is passed over
                     // without a message, and the exit code stays 0.
                     return Lines({"ECHO " + std::string(496, 'a') + "%TEN%",
                                   "ECHO " + std::string(497, 'a') + "%TEN%",
                                   "ECHO " + std::string(507, 'a'),
                                   "CREATE " + std::string(500, 'a') + "%TEN%"});
                   },
               .env = {{"TEN", "0123456789"}},
               .out = std::string(496, 'a') + "0123456789\n\n"});
}

void AddTextFileCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "ATextFileHasCrLfLinesAndDotsOnTheConsole",
               .package =
                   [] {
                     // Each WRITE shows a dot, even the one after CLOSE that reaches no file:
                     // three dots behind Creating, then one alone. The % of 50% has no partner and
                     // stays.
                     return Lines({"CREATE A.TXT", "WRITE one", "WRITE ", "WRITE %ISDSK% 50%",
                                   "CLOSE", "WRITE after close", "CLOSE"});
                   },
               .out = "\nCreating A.TXT...\n.\n\n",
               .files = {{"A.TXT", "one\r\n\r\nC: 50%\r\n"}}});
  c.push_back({.name = "CreateEmptiesAnExistingFileFoundInAnyCase",
               .package =
                   [] {
                     return Lines({"CREATE OLD.TXT", "WRITE new", "CLOSE"});
                   },
               .before = {{"old.txt", "old contents\r\n"}},
               .out = "\nCreating OLD.TXT.\n\n",
               .files = {{"old.txt", "new\r\n"}}});
  c.push_back({.name = "ACreateOverAnOpenFileLeavesTheFirstComplete",
               .package =
                   [] {
                     // Nothing closes C.TXT, so its whole line shows that the end of the run
                     // completes an open text as a further CREATE does.
                     return Lines({"CREATE A.TXT", "WRITE 1", "CREATE B.TXT", "WRITE 2",
                                   "CREATE C.TXT", "WRITE 3"});
                   },
               .out = "\nCreating A.TXT.\nCreating B.TXT.\nCreating C.TXT.\n",
               .files = {{"A.TXT", "1\r\n"}, {"B.TXT", "2\r\n"}, {"C.TXT", "3\r\n"}}});
  c.push_back({.name = "ACreateThatCannotOpenEndsOnStandardOutputKeepingTheOpenText",
               .package =
                   [] {
                     return Lines({"CREATE A.TXT", "WRITE kept", "CREATE NODIR\\X.TXT"});
                   },
               .out = "\nCreating A.TXT.\nCreating NODIR\\X.TXTCan't open file: NODIR\\X.TXT",
               .exit_code = 255,
               .files = {{"A.TXT", "kept\r\n"}}});
  c.push_back({.name = "AnOpenTextIsCompleteOnDiskWhenAFatalErrorEnds",
               .package =
                   [] {
                     PackageWriter p = Lines({"CREATE A.TXT", "WRITE kept"});
                     // The installer accepts no such word as an instruction and stops while A.TXT
                     // is still open; the line already written must not be lost.
                     p.Word(0x7777);
                     return p;
                   },
               .out = "\nCreating A.TXT.",
               .err = "Illegal installation file",
               .exit_code = 255,
               .files = {{"A.TXT", "kept\r\n"}}});
}

void AddInputCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "InputReadsAnswersDefaultsAndRemovals",
               .package =
                   [] {
                     // The eight INPUT lines take eight input lines in order. An empty answer
                     // gives the default, split off at the first comma (b,c for B), or removes the
                     // variable if the default is missing or empty (OLD, OLD2). The CR after D:\Y
                     // is dropped, the blanks around y stay, and a typed %ISDSK% is expanded
                     // neither when read nor when shown.
                     return Lines({"INPUT dir,C:\\X", "INPUT TYPED,C:\\X", "INPUT OLD",
                                   "INPUT OLD2,", "INPUT D,%ISDSK%\\", "INPUT A", "INPUT B,b,c",
                                   "INPUT C,x", "ECHO [%DIR%][%TYPED%][%OLD%][%OLD2%][%D%]",
                                   "ECHO [%A%][%B%][%C%]"});
                   },
               .input = "\nD:\\Y\r\n\n\n\n%ISDSK%\n\n y \n",
               .env = {{"OLD", "1"}, {"OLD2", "2"}},
               .out = "[C:\\X][D:\\Y][%OLD%][%OLD2%][C:\\]\n[%ISDSK%][b,c][ y ]\n\n"});
  c.push_back({.name = "InputAtTheEndOfInputTakesWhatCame",
               .package =
                   [] {
                     return Lines({"INPUT A,def", "ECHO [%A%]"});
                   },
               .input = "typed",
               .out = "[typed]\n\n"});
  c.push_back({.name = "InputAfterTheEndOfInputTakesTheDefault",
               .package =
                   [] {
                     return Lines({"INPUT A,def", "INPUT B", "ECHO [%A%][%B%]"});
                   },
               .out = "[def][%B%]\n\n"});
  c.push_back({.name = "ALongAnswerIsCutSoTheEntryFits",
               .package =
                   [] {
                     // The limit covers the name: AB= takes 3 characters, so 508 of the 600 stay
                     // and the entry is 511 long. DOS SET shows it because an ECHO of %AB% would
                     // itself expand past 511.
                     return Lines({"INPUT ab", "DOS SET"});
                   },
               .input = std::string(600, 'x') + "\n",
               .out = kLinuxVariables + std::string("ISDIR_=\\\nISDIR=\\\nISDSK=C:\nAB=") +
                      std::string(508, 'x') + "\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOwnEnvironment,
               .dos_out = kDosBoxVariables +
                          std::string("ISDIR_=\\\r\nISDIR=\\\r\nISDSK=C:\r\nAB=") +
                          std::string(508, 'x') + "\r\n\r\n",
               .on_windows = OnWindows::kNotOnWindows,
               .windows_reason = kWineEnvironment});
  c.push_back({.name = "InputWithAnEmptyNameReadsNothing",
               .package =
                   [] {
                     // The answer must still be there for INPUT A; had the nameless INPUT read a
                     // line, A would be unset.
                     return Lines({"INPUT ,x", "INPUT A", "ECHO [%A%]"});
                   },
               .input = "first\n",
               .out = "[first]\n\n"});
}

}  // namespace

std::vector<WholeRunCase> CommandLineCases() {
  std::vector<WholeRunCase> c;
  AddVerbCases(c);
  AddTextFileCases(c);
  AddInputCases(c);
  return c;
}

}  // namespace vyn::testing
