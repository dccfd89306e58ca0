// The destination given as /D=PATH: its drive answers the first drive question, its
// directory (and its drive once more) the first path question, later questions ask
// nothing; a path no DOS path could be ends the run before anything is done. And the usage
// under the name the installer was started as.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

// The default `drive`\APP\, then the questions `asks` names ('D' drive, 'P' path), each
// followed by the destination, then the folder and one file.
std::function<PackageWriter()> AskingPackage(std::string asks, std::string drive = "E:") {
  return [asks, drive] {
    PackageWriter p;
    p.Op(OP_SET_DRIVE, drive).Op(OP_SET_PATH, "\\APP\\");
    for (char ask : asks) {
      p.Op(ask == 'D' ? 2 : 1, ask == 'D' ? "Drive? " : "Path? ").Op(OP_PERFORM, kShowDestination);
    }
    p.Op(OP_MAKE_DIR).File("A.TXT", kTime, kDate, {RawBlock("a")});
    return p;
  };
}

void AddAnsweredCases(std::vector<WholeRunCase>& c) {
  const std::string dest = "dsk=C: dir=\\DEST dir_=\\DEST\\ id=C:\\DEST id_=C:\\DEST\\\n";
  const std::string creating = "\nCreating C:\\DEST\\A.TXT..\n\n";
  c.push_back(
      {.name = "DestinationSwitchAnswersTheDriveThenThePathQuestion",
       .package = AskingPackage("DPP"),
       .args = {"/D=C:\\DEST", "/Y"},
       .input = "X:\n\\TYPED\n\\TYPED\n",
       .out = "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n" + dest + dest + creating,
       .files = {{"DEST/A.TXT", "a"}}});
  c.push_back({.name = "DestinationSwitchGivesItsDriveToAScriptThatAsksOnlyThePath",
               .package = AskingPackage("P"),
               .args = {"/D=C:\\DEST"},
               .out = dest + creating,
               .files = {{"DEST/A.TXT", "a"}}});
  c.push_back({.name = "DestinationSwitchInLowerCaseKeepsThePathAsWritten",
               .package = AskingPackage("PD"),
               .args = {"/d=c:/DEST/"},
               .out = "dsk=c: dir=/DEST dir_=/DEST\\ id=c:/DEST id_=c:/DEST\\\n"
                      "dsk=c: dir=/DEST dir_=/DEST\\ id=c:/DEST id_=c:/DEST\\\n"
                      "\nCreating c:/DEST\\A.TXT..\n\n",
               .files = {{"DEST/A.TXT", "a"}}});
}

// A path without a drive leaves the drive question unasked; a bare drive keeps the
// package's directory.
void AddPartCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "DestinationSwitchWithoutADriveLeavesTheDefaultDrive",
               .package = AskingPackage("DP", "C:"),
               .args = {"/D=\\DEST"},
               .out = "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n"
                      "dsk=C: dir=\\DEST dir_=\\DEST\\ id=C:\\DEST id_=C:\\DEST\\\n"
                      "\nCreating C:\\DEST\\A.TXT..\n\n",
               .files = {{"DEST/A.TXT", "a"}}});
  c.push_back({.name = "DestinationSwitchOfABareDriveKeepsTheDefaultDirectory",
               .package = AskingPackage("P"),
               .args = {"/D=C:"},
               .out = "dsk=C: dir=\\APP dir_=\\APP\\ id=C:\\APP id_=C:\\APP\\\n"
                      "\nCreating C:\\APP\\A.TXT..\n\n",
               .files = {{"APP/A.TXT", "a"}}});
}

// A destination that cannot be asked again ends the run before the package is opened.
void AddRefusedCases(std::vector<WholeRunCase>& c) {
  const struct {
    const char* name;
    std::string arg;
    std::string err;
  } refused[] = {
      {"DestinationSwitchWithAForbiddenCharacterIsRefused", "/D=C:\\A<B",
       "The destination /D=C:\\A<B cannot be used: A DOS path cannot hold the character <"},
      {"DestinationSwitchWithADigitForADriveIsRefused", "/D=1:\\X",
       "The destination /D=1:\\X cannot be used: "
       "A drive is one letter from A to Z, with or without a colon"},
      {"DestinationSwitchWithAnEmptyNameIsRefused", "/D=C:\\A\\\\B",
       "The destination /D=C:\\A\\\\B cannot be used: "
       "A DOS path cannot hold an empty name between two backslashes"},
      {"DestinationSwitchWithNoPathIsRefused",
       "/D=", "The switch /D= needs a destination, e.g. /D=C:\\GAMES"},
  };
  for (const auto& r : refused) {
    c.push_back({.name = r.name,
                 .package = AskingPackage("DP"),
                 .args = {"/Y", r.arg},
                 .err = r.err,
                 .exit_code = 255});
  }
  c.push_back({.name = "DestinationSwitchLongerThanAnAnswerLineIsRefused",
               .package = AskingPackage("DP"),
               .args = {"/D=C:\\" + std::string(510, 'A')},
               .err = "The destination of /D= is longer than 511 characters",
               .exit_code = 255,
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "a DOS command tail holds at most 126 characters"});
}

}  // namespace

std::string UsageAs(const std::string& name) {
  return "Installs the package this program carries.\n"
         "\n" +
         name +
         " [/D | /D=PATH] [/V] [/Y]\n"
         "\n"
         "  /D       take the package's drive and directory without asking for them\n"
         "  /D=PATH  install into PATH without asking: its drive answers the first drive\n"
         "           question, its directory the first directory question\n"
         "  /V       list the package and install nothing\n"
         "  /Y       answer yes to every yes/no question\n"
         "\n"
         "Exit codes:\n"
         "  0    the installation (or the listing) ran to its end\n"
         "  255  an error ended it, or Continue [Y/N] was answered no\n";
}

std::vector<WholeRunCase> DestinationSwitchCases() {
  std::vector<WholeRunCase> c;
  AddAnsweredCases(c);
  AddPartCases(c);
  AddRefusedCases(c);
  c.push_back({.name = "UsageNamesTheProgramAsItWasStarted",
               .package = AskingPackage("P"),
               .args = {"/?"},
               .out = UsageAs("INSTALL"),
               .program_name = "INSTALL"});
  return c;
}

}  // namespace vyn::testing
