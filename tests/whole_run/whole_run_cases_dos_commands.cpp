// DOS command lines: on Linux the built-in interpreter runs them, on DOS the command
// interpreter that COMSPEC names; changes of drive and directory stay in force for the
// installer, commands see the installation variables, and a line over 121 characters does
// not run. Where DOS's own interpreter prints other texts, the case says so.
#include <string>

#include "whole_run_groups.h"

namespace vyn::testing {
namespace {

const char kOwnTexts[] =
    "the command interpreter of DOS (DOSBox's) words its messages and copy reports its own "
    "way; the installer hands it the same lines";

void AddStateCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "ACommandsChangeOfDirectoryStaysInForce",
               .package =
                   [] {
                     return Lines({"DOS MD SUB", "DOS cd sub", "DOS CD", "CREATE REL.TXT",
                                   "WRITE x", "CLOSE", "DOS CD \\", "DOS CD", "CREATE TOP.TXT",
                                   "CLOSE"});
                   },
               .out = "C:\\SUB\n\nCreating REL.TXT.\nC:\\\n\nCreating TOP.TXT\n\n",
               .files = {{"SUB/REL.TXT", "x\r\n"}, {"TOP.TXT", ""}}});
  c.push_back({.name = "ASetLastsForItsCommandOnly",
               .package =
                   [] {
                     return Lines({"DOS SET FOO=1", "ECHO [%FOO%]"});
                   },
               .out = "[%FOO%]\n\n"});
  c.push_back({.name = "ACommandOf121CharactersRunsAndOneOf122DoesNot",
               .package =
                   [] {
                     return Lines({"DOS ECHO " + std::string(116, 'x'),
                                   "DOS ECHO " + std::string(117, 'y')});
                   },
               .out = std::string(116, 'x') + "\n\n"});
}

void AddFileCommandCases(std::vector<WholeRunCase>& c) {
  c.push_back(
      {.name = "CopyWithAWildcardFromTheSourceToTheDestination",
       .package =
           [] {
             PackageWriter p = Destination();
             p.Op(3, "DOS COPY %ISDSK%%ISDIR_%*.TXT %ID_%");
             return p;
           },
       .start = "DISK1",
       .before = {{"DISK1/A.TXT", "alpha"}, {"DISK1/B.TXT", "beta"}, {"DISK1/C.DOC", "gamma"}},
       .out = "A.TXT\nB.TXT\n        2 file(s) copied\n\n",
       .files = {{"DISK1/A.TXT", "alpha"},
                 {"DISK1/B.TXT", "beta"},
                 {"DISK1/C.DOC", "gamma"},
                 {"APP/A.TXT", "alpha"},
                 {"APP/B.TXT", "beta"}}});
  c.push_back(
      {.name = "EchoRedirectionWritesAndAppendsDosLines",
       .package =
           [] {
             return Lines({"DOS ECHO DEVICE=%ISDSK%\\X.SYS>>C:\\config.sys",
                           "DOS echo new > NEW.TXT", "DOS ECHO.>>new.txt"});
           },
       .before = {{"CONFIG.SYS", "FILES=20\r\n"}},
       .out = "\n",
       .files = {{"CONFIG.SYS", "FILES=20\r\nDEVICE=C:\\X.SYS\r\n"}, {"NEW.TXT", "new \r\n\r\n"}}});
  c.push_back({.name = "FileCommandsWithWildcards",
               .package =
                   [] {
                     return Lines({"DOS REN *.TXT *.BAK", "DOS DEL a.*", "DOS TYPE B.BAK",
                                   "DOS MD X", "DOS COPY KEEP.DOC X", "DOS RD X", "DOS DEL X",
                                   "DOS RD X"});
                   },
               .before = {{"A.TXT", "a"}, {"B.TXT", "b\x1Ahidden"}, {"KEEP.DOC", "k"}},
               .out = "b        1 file(s) copied\n"
                      "Invalid path, not directory,\nor directory not empty\n\n",
               .files = {{"B.BAK", "b\x1Ahidden"}, {"KEEP.DOC", "k"}},
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOwnTexts});
  c.push_back({.name = "NothingLeavesTheDriveRootInACommand",
               .package =
                   [] {
                     return Lines({"DOS CD ..\\..\\..", "DOS CD", "DOS COPY A.TXT ..\\..\\X",
                                   "DOS MD ..\\ESC", "DOS ECHO x > ..\\..\\R.TXT"});
                   },
               .before = {{"A.TXT", "a"}},
               .out = "C:\\\n        1 file(s) copied\n\n",
               .files = {{"A.TXT", "a"}, {"X", "a"}, {"R.TXT", "x \r\n"}},
               .empty_folders = {"ESC"},
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOwnTexts});
  c.push_back({.name = "CommandErrorsAreReportedByTheInterpreterOnly",
               .package =
                   [] {
                     return Lines({"DOS FORMAT C:", "DOS C:\\GAME.EXE", "DOS CD NOPE",
                                   "DOS CD A.TXT", "DOS Q:", "DOS CD Q:\\", "DOS DEL NONE.*",
                                   "DOS TYPE NONE", "DOS COPY NONE X", "DOS COPY A.TXT a.txt",
                                   "DOS REN A.TXT ..\\B", "DOS TYPE < NONE",
                                   "DOS ECHO x > NODIR\\F", "DOS MD", "DOS RD \\"});
                   },
               .before = {{"A.TXT", "a"}},
               .out = "Bad command or file name\nBad command or file name\nInvalid directory\n"
                      "Invalid directory\nInvalid drive specification\n"
                      "Invalid drive specification\nFile not found\nFile not found\n"
                      "File not found\n        0 file(s) copied\n"
                      "File cannot be copied onto itself\n        0 file(s) copied\n"
                      "Invalid parameter\nFile not found\nFile creation error\n"
                      "Required parameter missing\n"
                      "Invalid path, not directory,\nor directory not empty\n\n",
               .files = {{"A.TXT", "a"}},
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOwnTexts});
  c.push_back({.name = "ACommandSeesTheInstallationVariablesAndInputResults",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     p.Op(3, "INPUT answer").Op(3, "INPUT my dir,x").Op(3, "DOS SET");
                     return p;
                   },
               .input = "yes\n\n",
               .out = "PATH=/usr/bin:/bin\nTZ=UTC\nLANG=C\nISDIR_=\\\nISDIR=\\\nISDSK=C:\n"
                      "IDDSK=C:\nID=C:\\APP\nID_=C:\\APP\\\nIDDIR_=\\APP\\\nIDDIR=\\APP\n"
                      "ANSWER=yes\nMY DIR=x\n\n",
               .empty_folders = {"APP"},
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOS's environment holds DOSBox's own COMSPEC and PATH besides the "
                             "installer's variables, where Linux holds the run's PATH, TZ and "
                             "LANG"});
}

}  // namespace

std::vector<WholeRunCase> DosCommandCases() {
  std::vector<WholeRunCase> c;
  AddStateCases(c);
  AddFileCommandCases(c);
  return c;
}

}  // namespace vyn::testing
