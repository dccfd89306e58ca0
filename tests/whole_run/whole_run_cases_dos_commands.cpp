// DOS command lines: on Linux the built-in interpreter runs them, on DOS the command
// interpreter that COMSPEC names; changes of drive and directory stay in force for the
// installer, commands see the installation variables, and a line over 121 characters does
// not run. Where DOS's own interpreter prints other texts, the case says so.
#include <string>

#include "dos_text.h"
#include "dosbox_run.h"
#include "installer_run.h"
#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// DOSBox's command interpreter, which the DOS stub runs, is not the built-in one of Linux.
const char kOwnTexts[] =
    "DOSBox's command interpreter words its messages and copy reports its own way; the "
    "installer hands it the same lines";
// The blank is part of the text that ECHO writes: echo new > NEW.TXT leaves "new " on Linux and
// "new" in DOSBox, so the file contents differ as well.
const char kNoBlankBeforeRedirection[] =
    "DOSBox's command interpreter drops the blank in front of a > redirection, which the "
    "built-in interpreter of Linux writes as DOS does";

// Wine's cmd.exe, which the Windows stub runs under Wine, is neither: it reports errors
// on standard error, a copy not at all.
const char kWineTexts[] =
    "Wine's cmd.exe words its messages its own way, on standard error, and reports no copy";
// Windows keeps a folder's name as a command gives it.
const char kNameAsGiven[] =
    "Windows keeps a directory's name as CD was given it (cd sub is \\sub), where DOS "
    "upper-cases it";

// The installer's variables as SET lists them after Destination(), INPUT answer and
// INPUT my dir,x (a name with a blank).
const char kInstallerVariables[] =
    "ISDIR_=\\\nISDIR=\\\nISDSK=C:\nIDDSK=C:\nID=C:\\APP\nID_=C:\\APP\\\nIDDIR_=\\APP\\\n"
    "IDDIR=\\APP\nANSWER=yes\nMY DIR=x\n";

// The state is checked in two ways: DOS CD without an argument prints the directory the commands
// see, and CREATE with a bare name shows where the installer itself opens files. A change that
// reached only one of them would fail these cases.
void AddStateCases(std::vector<WholeRunCase>& c) {
  c.push_back(
      {.name = "ACommandsChangeOfDirectoryStaysInForce",
       .package =
           [] {
             // The bare names decide nothing by themselves, so REL.TXT lands in SUB and TOP.TXT in
             // the root only if each CD has held. TOP.TXT gets no WRITE: its Creating line has no
             // dot and the file is empty.
             return Lines({"DOS MD SUB", "DOS cd sub", "DOS CD", "CREATE REL.TXT", "WRITE x",
                           "CLOSE", "DOS CD \\", "DOS CD", "CREATE TOP.TXT", "CLOSE"});
           },
       .out = "C:\\SUB\n\nCreating REL.TXT.\nC:\\\n\nCreating TOP.TXT\n\n",
       .files = {{"SUB/REL.TXT", "x\r\n"}, {"TOP.TXT", ""}},
       .on_windows = OnWindows::kDiffers,
       .windows_reason = kNameAsGiven,
       .windows_out = "C:\\sub\r\n\r\nCreating REL.TXT.\r\nC:\\\r\n\r\nCreating TOP.TXT\r\n\r\n"});
  c.push_back({.name = "ACommandsChangeOfDriveStaysInForce",
               .package =
                   [] {
                     // The change to D: and the cd on it are separate commands, so the drive must
                     // hold from one to the next. Back on C:, DOS CD still shows the root, as each
                     // drive keeps its own directory. On Linux D: lies inside C:, which is why
                     // REL.TXT is expected under DDRIVE.
                     return Lines({"DOS d:", "DOS MD SUB", "DOS cd sub", "DOS CD", "CREATE REL.TXT",
                                   "WRITE x", "CLOSE", "DOS C:", "DOS CD"});
                   },
               .env = {{"VYN_DRIVE_D", "$C/DDRIVE"}},
               .folders = {"DDRIVE"},
               .out = "D:\\SUB\n\nCreating REL.TXT.\nC:\\\n\n",
               .files = {{"DDRIVE/SUB/REL.TXT", "x\r\n"}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "drive D: is a host folder mapped through VYN_DRIVE_D on Linux; in "
                             "the DOSBox run D: is the harness's own drive",
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kNameAsGiven,
               .windows_out = "D:\\sub\r\n\r\nCreating REL.TXT.\r\nC:\\\r\n\r\n"});
  c.push_back({.name = "ASetLastsForItsCommandOnly",
               .package =
                   [] {
                     // FOO is set in the environment of that one command, so the installer finds
                     // no such variable and ECHO shows %FOO% as it stands.
                     return Lines({"DOS SET FOO=1", "ECHO [%FOO%]"});
                   },
               .out = "[%FOO%]\n\n"});
  c.push_back({.name = "ACommandOf121CharactersRunsAndOneOf122DoesNot",
               .package =
                   [] {
                     // The limit counts what follows DOS and its blank: 5 + 116 = 121 characters
                     // run, 5 + 117 = 122 do not. The longer command is left out without a
                     // message, and the exit code stays 0.
                     return Lines({"DOS ECHO " + std::string(116, 'x'),
                                   "DOS ECHO " + std::string(117, 'y')});
                   },
               .out = std::string(116, 'x') + "\n\n"});
}

// A child that spoils the registers it need not keep (DIRTY.EXE of the DOS tests): the
// installer goes on and installs, on DOS; on Linux the built-in interpreter cannot run it.
void AddMachineStateCases(std::vector<WholeRunCase>& c) {
  const std::string dirty_path = DosProgramPath("DIRTY.EXE");
  // The program is read while the table is built, not when the case runs. If the path is empty,
  // nothing is read and DIRTY.EXE becomes an empty file; the same string goes into `before` and
  // `files`, so the check that it is unchanged holds either way.
  const std::string dirty = dirty_path.empty() ? "" : ReadFileBytes(dirty_path);
  c.push_back(
      {.name = "AChildThatSpoilsRegistersLeavesTheInstallerWhole",
       .package =
           [] {
             PackageWriter p = Destination();
             // A file and an ECHO follow the child, so that installing and line handling are both
             // used after it returns. A failed command does not stop the installation: on Linux
             // the bad command is reported first and A.TXT is installed all the same.
             p.Op(OP_PERFORM, "DOS C:\\DIRTY.EXE");
             p.File("A.TXT", kTime, kDate, {RawBlock("installed")});
             p.Op(OP_PERFORM, "ECHO done");
             return p;
           },
       .before = {{"DIRTY.EXE", dirty}},
       .out = "Bad command or file name\n\nCreating C:\\APP\\A.TXT..\ndone\n\n",
       .files = {{"DIRTY.EXE", dirty}, {"APP/A.TXT", "installed", StampSeconds()}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = "DIRTY.EXE is a DOS program: DOSBox runs it, the built-in "
                     "interpreter of Linux reports a bad command",
       .dos_out = "\r\nCreating C:\\APP\\A.TXT..\r\ndone\r\n\r\n",
       .on_windows = OnWindows::kDiffers,
       .windows_reason = "a 64-bit Windows runs no DOS program; Wine's cmd.exe says so in its "
                         "own words",
       .windows_out = "\r\nCreating C:\\APP\\A.TXT..\r\ndone\r\n\r\n",
       .windows_err = "Can't recognize 'C:\\DIRTY.EXE' as an internal or external command, or "
                      "batch script.\r\n"});
}

// Wherever commands leave DOS, the user gets the starting drive and directory back, and the
// other drive its own directory, on every way the installer ends.
void AddStartingPlaceCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "TheStartingDriveAndDirectoriesComeBackAtTheEnd",
               .package =
                   [] {
                     // Both drives are moved, C: from \DISK1 to \SUB and D: to \VYNSUB, and D: is
                     // left current. The end has to restore three things: the current drive,
                     // \DISK1 on C: and the root on D:. The last DOS CD proves that the moves took
                     // place; without them the end check would pass with nothing restored.
                     return Lines({"DOS CD \\", "DOS MD SUB", "DOS CD SUB",
                                   "DOS D:", "DOS MD \\VYNSUB", "DOS CD \\VYNSUB", "DOS CD"});
                   },
               .env = {{"VYN_DRIVE_D", "$C/DDRIVE"}},
               .start = "DISK1",
               .folders = {"DISK1", "DDRIVE", "DDRIVE/VYNSUB"},
               .out = "Unable to create directory\nD:\\VYNSUB\n\n",
               .empty_folders = {"SUB"},
               .on_dos = OnDos::kDiffers,
               .dos_reason = "D: is the harness's own drive in DOSBox, where \\VYNSUB is made; on "
                             "Linux it is a folder of C: that holds it already",
               .dos_out = "D:\\VYNSUB\r\n\r\n",
               .dos_end_directories = {"C:\\DISK1", "D:\\"},
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kWineTexts,
               .windows_out = "D:\\VYNSUB\r\n\r\n",
               .windows_err = "File already exists.\r\n\r\n"});
  // Puts two commands in front of a package that ends the run, so that each ending starts from
  // C:\SUB. The package is taken and captured by value because the returned function is called
  // later, when the temporary passed in is gone. Its bytes can simply be appended, since Lines
  // leaves the script open for more.
  const auto into_sub = [](PackageWriter p) {
    return [p] {
      PackageWriter q = Lines({"DOS MD SUB", "DOS CD SUB"});
      q.bytes.insert(q.bytes.end(), p.bytes.begin(), p.bytes.end());
      return q;
    };
  };
  // The word is no instruction the installer accepts, so the run stops with the message on
  // standard error. Standard output stays empty, without even the line end that a completed run
  // prints last.
  c.push_back({.name = "TheStartingDirectoryComesBackAfterAFatalMessage",
               .package = into_sub(PackageWriter().Word(0xFFFF)),
               .err = "Illegal installation file",
               .exit_code = 255,
               .empty_folders = {"SUB"},
               .dos_end_directories = {"C:\\", "D:\\"}});
  // The answer n is taken without a line end behind it and echoed after the question. Unlike a
  // fatal message, the refusal is reported on standard output, but the exit code is 255 too.
  c.push_back({.name = "TheStartingDirectoryComesBackAfterARefusal",
               .package = into_sub(PackageWriter().Op(OP_ASK_CONTINUE)),
               .input = "n",
               .out = "Continue [Y/N] n\nThis installation was terminated\n",
               .exit_code = 255,
               .empty_folders = {"SUB"},
               .dos_end_directories = {"C:\\", "D:\\"}});
}

void AddFileCommandCases(std::vector<WholeRunCase>& c) {
  c.push_back(
      {.name = "CopyWithAWildcardFromTheSourceToTheDestination",
       .package =
           [] {
             PackageWriter p = Destination();
             // Started in DISK1, this becomes COPY C:\DISK1\*.TXT C:\APP\, as %ISDIR_% and %ID_%
             // bring their closing backslash with them. C.DOC does not match and stays out of APP.
             p.Op(OP_PERFORM, "DOS COPY %ISDSK%%ISDIR_%*.TXT %ID_%");
             return p;
           },
       .start = "DISK1",
       .before = {{"DISK1/A.TXT", "alpha"}, {"DISK1/B.TXT", "beta"}, {"DISK1/C.DOC", "gamma"}},
       .out = "A.TXT\nB.TXT\n        2 file(s) copied\n\n",
       .files = {{"DISK1/A.TXT", "alpha"},
                 {"DISK1/B.TXT", "beta"},
                 {"DISK1/C.DOC", "gamma"},
                 {"APP/A.TXT", "alpha"},
                 {"APP/B.TXT", "beta"}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = kOwnTexts,
       .dos_out = " A.TXT\r\n B.TXT\r\n   2 File(s) copied.\r\n\r\n",
       .on_windows = OnWindows::kDiffers,
       .windows_reason = kWineTexts,
       .windows_out = "\r\n"});
  c.push_back(
      {.name = "EchoRedirectionWritesAndAppendsDosLines",
       .package =
           [] {
             // No blank stands before the first >>, so the line added to CONFIG.SYS has none at
             // its end. config.sys and new.txt find the files in upper case, and ECHO. adds an
             // empty line, not a dot. Redirected lines end in CR LF on Linux too.
             return Lines({"DOS ECHO DEVICE=%ISDSK%\\X.SYS>>C:\\config.sys",
                           "DOS echo new > NEW.TXT", "DOS ECHO.>>new.txt"});
           },
       .before = {{"CONFIG.SYS", "FILES=20\r\n"}},
       .out = "\n",
       .files = {{"CONFIG.SYS", "FILES=20\r\nDEVICE=C:\\X.SYS\r\n"}, {"NEW.TXT", "new \r\n\r\n"}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = kNoBlankBeforeRedirection,
       .dos_files = {
           {{"CONFIG.SYS", "FILES=20\r\nDEVICE=C:\\X.SYS\r\n"}, {"NEW.TXT", "new\r\n\r\n"}}}});
  c.push_back(
      {.name = "FileCommandsWithWildcards",
       .package =
           [] {
             // On Linux REN makes A.BAK and B.BAK, and DEL a.* removes the first. TYPE stops at
             // the byte 1Ah, so only b is shown, with the copy report right behind it, while the
             // file keeps all its bytes. The first RD X fails because KEEP.DOC is in X; DEL X
             // empties the folder, and the second RD removes it.
             return Lines({"DOS REN *.TXT *.BAK", "DOS DEL a.*", "DOS TYPE B.BAK", "DOS MD X",
                           "DOS COPY KEEP.DOC X", "DOS RD X", "DOS DEL X", "DOS RD X"});
           },
       .before = {{"A.TXT", "a"}, {"B.TXT", "b\x1Ahidden"}, {"KEEP.DOC", "k"}},
       .out = "b        1 file(s) copied\n"
              "Invalid path, not directory,\nor directory not empty\n\n",
       .files = {{"B.BAK", "b\x1Ahidden"}, {"KEEP.DOC", "k"}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = "DOSBox's command interpreter renames without wildcards and deletes "
                     "no folder's files by the folder's name, so B.TXT keeps its name "
                     "and X stays",
       .dos_out = "This is a simple version of the command, no wildcards allowed!\r\n"
                  "File B.BAK not found.\r\n KEEP.DOC\r\n   1 File(s) copied.\r\n"
                  "Unable to remove: X.\r\nUnable to remove: X.\r\n\r\n",
       .dos_files = {{{"B.TXT", "b\x1Ahidden"}, {"KEEP.DOC", "k"}, {"X/KEEP.DOC", "k"}}},
       .on_windows = OnWindows::kNotOnWindows,
       .windows_reason = "Wine's cmd.exe asks before DEL empties a folder named to it and waits "
                         "for a key that no redirected input gives"});
  c.push_back({.name = "NothingLeavesTheDriveRootInACommand",
               .package =
                   [] {
                     // A .. at the root stays at the root, for CD as for the targets of COPY, MD
                     // and a redirection. X, ESC and R.TXT must therefore turn up directly in C:;
                     // on Linux one step too far would put them outside the host folder that
                     // stands for the drive.
                     return Lines({"DOS CD ..\\..\\..", "DOS CD", "DOS COPY A.TXT ..\\..\\X",
                                   "DOS MD ..\\ESC", "DOS ECHO x > ..\\..\\R.TXT"});
                   },
               .before = {{"A.TXT", "a"}},
               .out = "C:\\\n        1 file(s) copied\n\n",
               .files = {{"A.TXT", "a"}, {"X", "a"}, {"R.TXT", "x \r\n"}},
               .empty_folders = {"ESC"},
               .on_dos = OnDos::kDiffers,
               .dos_reason = "DOSBox's command interpreter reports a copy its own way and drops "
                             "the blank in front of a > redirection",
               .dos_out = "C:\\\r\n A.TXT\r\n   1 File(s) copied.\r\n\r\n",
               .dos_files = {{{"A.TXT", "a"}, {"X", "a"}, {"R.TXT", "x\r\n"}}},
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kWineTexts,
               .windows_out = "C:\\\r\n\r\n"});
  c.push_back({.name = "CommandErrorsAreReportedByTheInterpreterOnly",
               .package =
                   [] {
                     // Each command fails in its own way, and the expected texts follow in the
                     // same order. The two COPY lines give two lines each, the error and then a
                     // count of 0. None of the failures ends the run or changes its exit code, and
                     // on Linux A.TXT must come through untouched, even by the copy onto itself
                     // under the name a.txt.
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
               .dos_reason = "DOSBox's command interpreter words its messages its own way, copies "
                             "A.TXT onto itself (leaving it empty) and renames it to ..\\B, "
                             "which at the root is C:\\B",
               .dos_out = "Illegal command: FORMAT.\r\nIllegal command: C:\\GAME.EXE.\r\n"
                          "Unable to change to: NOPE.\r\nUnable to change to: A.TXT.\r\n"
                          "Drive Q does not exist!\r\nYou must \x1B[31mmount\x1B[0m it first. "
                          "Type \x1B[1;33mintro\x1B[0m or \x1B[1;33mintro mount\x1B[0m for more "
                          "information.\r\nUnable to change to: Q:\\.\r\n"
                          "Unable to delete: NONE.*.\r\nFile NONE not found.\r\n"
                          "File NONE not found.\r\n A.TXT\r\n   1 File(s) copied.\r\n"
                          "The syntax of the command is incorrect.\r\nUnable to make: .\r\n"
                          "Unable to remove: \\.\r\n\r\n",
               .dos_files = {{{"B", ""}}},
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kWineTexts,
               .windows_out = "\r\n",
               .windows_err =
                   "Can't recognize 'FORMAT C:' as an internal or external command, or batch "
                   "script.\r\nCan't recognize 'C:\\GAME.EXE' as an internal or external command, "
                   "or batch script.\r\nFile not found.\r\n\r\nDirectory name invalid.\r\n\r\n"
                   "Path not found.\r\n\r\nPath not found.\r\n\r\nNONE.*: File Not Found\r\n"
                   "File not found.\r\n\r\nFailed to open 'NONE'\r\nFile not found.\r\n\r\n"
                   "Sharing violation.\r\n\r\nInvalid parameter.\r\n\r\nFile not found.\r\n\r\n"
                   "Path not found.\r\n\r\nArgument missing\r\nSharing violation.\r\n\r\n"});
  c.push_back({.name = "ACommandSeesTheInstallationVariablesAndInputResults",
               .package =
                   [] {
                     PackageWriter p = Destination();
                     // The input answers yes and then an empty line, so ANSWER is yes and MY DIR
                     // takes its default x. A name runs up to the comma, blanks included, and is
                     // listed in upper case. DOS SET has to come last, or the answers would be
                     // missing from its list.
                     p.Op(OP_PERFORM, "INPUT answer")
                         .Op(OP_PERFORM, "INPUT my dir,x")
                         .Op(OP_PERFORM, "DOS SET");
                     return p;
                   },
               .input = "yes\n\n",
               .out = kLinuxVariables + std::string(kInstallerVariables) + "\n",
               .empty_folders = {"APP"},
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOwnEnvironment,
               .dos_out = kDosBoxVariables + WithDosLineEnds(kInstallerVariables) + "\r\n",
               .on_windows = OnWindows::kNotOnWindows,
               .windows_reason = kWineEnvironment});
}

}  // namespace

// Each call builds a new list, and so reads DIRTY.EXE again.
std::vector<WholeRunCase> DosCommandCases() {
  std::vector<WholeRunCase> c;
  AddStateCases(c);
  AddMachineStateCases(c);
  AddStartingPlaceCases(c);
  AddFileCommandCases(c);
  return c;
}

}  // namespace vyn::testing
