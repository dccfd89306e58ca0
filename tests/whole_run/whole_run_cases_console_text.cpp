// Console texts as vynpack stores them: a welcome in UTF-8 with box drawing and LF line
// ends, built into a package by vynpack itself, reaches the console as code page 437 bytes
// with CR LF line ends: on DOS's screen the box it was drawn as, each line from the first
// column; a UTF-8 terminal on Linux shows the box too. Kept AS_IS, DOS shows its UTF-8 bytes
// as they are: three characters for each box part.
#include <stdexcept>
#include <string>

#include "installer_run.h"
#include "whole_run_groups.h"

namespace vyn::testing {

namespace {

// A frame around "Hi" in UTF-8, LF line ends, as an editor on Linux saves it.
const char kFrameUtf8[] =
    "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91Hi\xE2\x95\x91\n"
    "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n";
// The frame in code page 437 with CR LF line ends, and what a UTF-8 terminal is sent for
// it: UTF-8 again, the terminal's own CR added before each LF (as before every LF the
// installer prints).
const char kFrame437[] = "\xC9\xCD\xBB\r\n\xBAHi\xBA\r\n\xC8\xCD\xBC\r\n";
const char kFrameShown[] =
    "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\r\n\xE2\x95\x91Hi\xE2\x95\x91\r\r\n"
    "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\r\r\n";

// The package vynpack builds from FILE "CON" FROM a file of kFrameUtf8, with `line_options`.
PackageWriter WelcomeBuiltByVynpack(const std::string& line_options = "") {
  TempDir dir;
  WriteFileBytes(dir / "welcome.txt", kFrameUtf8);
  WriteFileBytes(dir / "setup.vyn", "FILE \"CON\" FROM \"welcome.txt\"" + line_options + "\nEND\n");
  RunOptions options;
  options.args = {"build", dir / "setup.vyn", "-o", dir / "PACKAGE", "--package-only", "-q"};
  const RunResult built = RunProgram(VYN_VYNPACK_PATH, options);
  if (built.exit_code != 0) throw std::runtime_error("vynpack build failed: " + built.err);
  const std::string bytes = ReadFileBytes(dir / "PACKAGE");
  PackageWriter p;
  p.Raw(bytes);
  return p;
}

const char kOnTheScreen[] =
    "CON is DOS's console device: its bytes reach the screen (dos_screen), not the redirected "
    "standard output that the run captures";

}  // namespace

std::vector<WholeRunCase> ConsoleTextCases() {
  std::vector<WholeRunCase> c;
  c.push_back({.name = "AUtf8WelcomeShowsAsCodePageBytesWithCrLf",
               .package = [] { return WelcomeBuiltByVynpack(); },
               .out = std::string(kFrame437) + "\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOnTheScreen,
               .dos_out = "\r\n\r\n",
               .dos_screen = "\xC9\xCD\xBB\n\xBAHi\xBA\n\xC8\xCD\xBC\n"});
  // AS_IS keeps the UTF-8 bytes and the bare LFs: DOS shows three characters for each box
  // part. (DOSBox's console goes back to the first column at a bare LF, where a real DOS's
  // BIOS output only moves down a row, so the staircase LF-only lines make cannot be seen
  // here.)
  c.push_back({.name = "AnAsIsWelcomeKeepsItsUtf8BytesOnDos",
               .package = [] { return WelcomeBuiltByVynpack(" AS_IS"); },
               .out = std::string(kFrameUtf8) + "\n\n",
               .on_dos = OnDos::kDiffers,
               .dos_reason = kOnTheScreen,
               .dos_out = "\r\n\r\n",
               .on_windows = OnWindows::kDiffers,
               .windows_reason = kConsoleUnderWine,
               .windows_out = std::string(kFrameUtf8) + "\r\n\r\n",
               .dos_screen = kFrameUtf8});
  c.push_back({.name = "AUtf8WelcomeShowsAsItsBoxOnAUtf8Terminal",
               .package = [] { return WelcomeBuiltByVynpack(); },
               .env = {{"LANG", "C.UTF-8"}},
               .out = std::string(kFrameShown) + "\r\n\r\n",
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = "DOSBox gives the stub no terminal; on a DOS console the bytes are "
                             "the screen's own characters",
               .on_terminal = true});
  return c;
}

}  // namespace vyn::testing
