// The uninstaller round trip: a package vynpack builds with UNINSTALLER installs a tree
// below a typed destination (or /D=), with a section to install or skip and a text file of
// its own, and then runs the UNINSTAL.BAT it wrote through the command interpreter (the
// built-in one on Linux, COMMAND.COM in DOSBox, cmd under Wine). Nothing of the install
// may be left: every file of C: is compared, so a file the batch file misses fails the case;
// and a file of the user's, in the destination or in a folder of the install, stays.
#include <filesystem>

#include "dos_text.h"
#include "installer_run.h"
#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;
using namespace script;

const char kScript[] =
    "SET_PATH \"C:\\APP\\\"\n"
    "ASK_PATH \"Where? \"\n"
    "MAKE_DIR\n"
    "FILE \"README.TXT\" FROM \"readme.txt\" TIME \"1994-06-15 12:30:00\"\n"
    "FILE \"DATA\\MAPS\\L1.MAP\" FROM \"l1.map\" TIME \"1994-06-15 12:30:00\"\n"
    "FILE \"DATA\\X.DAT\" FROM \"x.dat\" TIME \"1994-06-15 12:30:00\"\n"
    "ASK_SKIP \"NOMUSIC\"\n"
    "FILE \"MUSIC\\A.MID\" FROM \"a.mid\" TIME \"1994-06-15 12:30:00\"\n"
    "LABEL \"NOMUSIC\"\n"
    "PERFORM \"CREATE %ID_%GAME.CFG\"\n"
    "PERFORM \"WRITE path=%ID%\"\n"
    "PERFORM \"CLOSE\"\n"
    "UNINSTALLER\n"
    "END\n";

// The package vynpack builds of kScript, with a line that runs the batch file put after
// its CLOSE, in place of the END.
PackageWriter PackageRunning(const std::vector<std::string>& run_lines) {
  TempDir dir;
  WriteFileBytes(dir / "setup.vyn", kScript);
  for (const char* name : {"readme.txt", "l1.map", "x.dat", "a.mid"})
    WriteFileBytes(dir / name, std::string("file ") + name + "\r\n");
  RunOptions options;
  options.args = {"build", dir / "setup.vyn", "-o", dir / "PACKAGE", "--package-only", "-q"};
  const RunResult built = RunProgram(VYN_VYNPACK_PATH, options);
  PackageWriter p;
  if (built.exit_code != 0) return p.Op(OP_PERFORM, "ECHO vynpack failed: " + built.err);
  const std::string bytes = ReadFileBytes(dir / "PACKAGE");
  p.Raw(std::string_view(bytes).substr(0, bytes.size() - 2));  // the END word
  for (const std::string& line : run_lines) p.Op(OP_PERFORM, line);
  return p;
}

PackageWriter UninstallingPackage() {
  return PackageRunning({"DOS %ID_%UNINSTAL.BAT"});
}

// The batch file run from its folder, whose name holds a blank (the built-in CD keeps it
// whole in quotes).
PackageWriter UninstallingFromItsFolder() {
  return PackageRunning({"DOS CD \"%IDDIR%\"", "DOS UNINSTAL"});
}

std::string Installed(const std::string& dest, bool music) {
  std::string out = "Where? ";
  for (const char* name : {"README.TXT", "DATA\\MAPS\\L1.MAP", "DATA\\X.DAT"})
    out += "\nCreating " + dest + name + "..\n";
  out += "[Y/N] " + std::string(music ? "y" : "n") + "\n";
  if (music) out += "\nCreating " + dest + "MUSIC\\A.MID..\n";
  return out + "\nCreating " + dest + "GAME.CFG.\n\nCreating " + dest + "UNINSTAL.BAT" +
         std::string(10, '.') + "\n\n";
}

}  // namespace

std::vector<WholeRunCase> UninstallCases() {
  std::vector<WholeRunCase> c;
  c.push_back({.name = "TheUninstallerRemovesATypedDestinationsFilesAndFolders",
               .package = UninstallingPackage,
               .input = "C:\\GAMES\\SQ\ny",
               .out = Installed("C:\\GAMES\\SQ\\", true),
               .empty_folders = {"GAMES", "GAMES/SQ"}});
  c.push_back({.name = "TheUninstallerPassesOverASkippedSection",
               .package = UninstallingPackage,
               .input = "C:\\GAMES\\SQ\nn",
               .out = Installed("C:\\GAMES\\SQ\\", false),
               .empty_folders = {"GAMES", "GAMES/SQ"}});
  c.push_back({.name = "TheUninstallerNamesTheDestinationSwitchsFolder",
               .package = UninstallingPackage,
               .args = {"/D=C:\\DEST"},
               .input = "y",
               .out = Installed("C:\\DEST\\", true).substr(7),
               .empty_folders = {"DEST"}});
  // Files the install did not make stay, and so does the folder that holds one: RD says so,
  // in each interpreter's words (cmd on standard error).
  const std::string installed = Installed("C:\\GAMES\\SQ\\", false);
  const std::string before_end = installed.substr(0, installed.size() - 1);
  c.push_back(
      {.name = "TheUninstallerLeavesTheUsersOwnFilesAndTheirFolder",
       .package = UninstallingPackage,
       .input = "C:\\GAMES\\SQ\nn",
       .before = {{"GAMES/SQ/KEEP.TXT", "mine"}, {"GAMES/SQ/DATA/SAVE.DAT", "save"}},
       .out = before_end + "Invalid path, not directory,\nor directory not empty\n\n",
       .files = {{"GAMES/SQ/KEEP.TXT", "mine"}, {"GAMES/SQ/DATA/SAVE.DAT", "save"}},
       .on_dos = OnDos::kDiffers,
       .dos_reason = "COMMAND.COM words RD's failure its own way",
       .dos_out = WithDosLineEnds(before_end + "Unable to remove: C:\\GAMES\\SQ\\DATA.\n\n"),
       .on_windows = OnWindows::kDiffers,
       .windows_reason = "cmd words RD's failure its own way, on standard error",
       .windows_out = WithDosLineEnds(installed),
       .windows_err = "Directory is not empty.\r\n\r\n"});
  // A destination typed with a blank cuts each batch line there: a bare DEL of the batch
  // file named the folder before the blank (the user's C:\GAMES\SQ) and deleted its files.
  // Every line is guarded, so nothing of the user's goes; the install stays as well.
  const std::string blank = Installed("C:\\GAMES\\SQ 2\\", false);
  const auto file = [](const char* name) { return "file " + std::string(name) + "\r\n"; };
  const std::string d = "C:\\GAMES\\SQ 2\\";
  std::string batch = "@ECHO OFF\r\n", bad;
  for (const char* name :
       {"README.TXT", "DATA\\MAPS\\L1.MAP", "DATA\\X.DAT", "MUSIC\\A.MID", "GAME.CFG"})
    batch += "IF EXIST " + d + name + " DEL " + d + name + "\r\n";
  for (const char* name : {"DATA\\MAPS", "DATA", "MUSIC"})
    batch += "IF EXIST " + d + name + "\\NUL RD " + d + name + "\r\n";
  batch += "IF EXIST " + d + "UNINSTAL.BAT DEL " + d + "UNINSTAL.BAT\r\n";
  for (int line = 0; line < 9; ++line) bad += "Bad command or file name\n";
  c.push_back({.name = "TheUninstallerOfADestinationWithABlankLeavesTheFolderBeforeIt",
               .package = UninstallingFromItsFolder,
               .input = "C:\\GAMES\\SQ 2\nn",
               .before = {{"GAMES/SQ/SAVE.DAT", "save"}},
               .out = blank.substr(0, blank.size() - 1) + bad + "\n",
               .files = {{"GAMES/SQ/SAVE.DAT", "save"},
                         {"GAMES/SQ 2/README.TXT", file("readme.txt")},
                         {"GAMES/SQ 2/DATA/MAPS/L1.MAP", file("l1.map")},
                         {"GAMES/SQ 2/DATA/X.DAT", file("x.dat")},
                         {"GAMES/SQ 2/GAME.CFG", "path=C:\\GAMES\\SQ 2\r\n"},
                         {"GAMES/SQ 2/UNINSTAL.BAT", batch}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "COMMAND.COM's CD takes no quotes, so it cannot enter the folder",
               .on_windows = OnWindows::kNotOnWindows,
               .windows_reason = "the case is about the built-in interpreter's DEL"});
  return c;
}

}  // namespace vyn::testing
