// Cases of the Linux stub that cannot run on DOS, listed so that the table holds every
// whole run: keystrokes and code pages on a terminal, a signal while a key is awaited, and
// standard descriptors closed at the start.
#include <string>

#include "script/opcodes.h"
#include "whole_run_groups.h"

namespace vyn::testing {

using namespace script;

namespace {

const char kTerminal[] =
    "the DOS run's standard handles are files on D:, and DOSBox gives the stub no terminal; "
    "on a DOS console the key is read and echoed by DOS itself (AH=01h)";
const char kClosed[] =
    "RUNNER.EXE starts the DOS stub with all three standard handles redirected to files; "
    "it cannot start it with one of them closed";

// CON shows the bytes 80 81 B0 FF 9B: code pages 437 and 850 differ at 9B alone (a cent
// sign against a small o with stroke).
PackageWriter UpperHalfOnTheConsole() {
  PackageWriter p;
  p.File("CON", kTime, kDate, {RawBlock("\x80\x81\xB0\xFF\x9B")});
  return p;
}

// A question between two files, the second larger than the reader's read-ahead, so that a
// byte of it would be there to read in place of a closed standard input.
PackageWriter QuestionThenFiles() {
  const std::string large(30000, 'y');
  PackageWriter p = Destination();
  p.File("A.TXT", kTime, kDate, {RawBlock("alpha\n")});
  p.Op(OP_ASK_CONTINUE);
  p.File("B.TXT", kTime, kDate, {RawBlock(large), RawBlock(large), RawBlock(large)});
  p.Op(OP_END);
  return p;
}

void AddTerminalCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "OnATerminalAKeyNeedsNoEnterAndEnterIsNo",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_ASK_CONTINUE)
                         .Op(OP_ASK_SKIP, "L")
                         .File("A.TXT", kTime, kDate, {RawBlock("a")});
                     p.Op(OP_LABEL, "L").Op(OP_ASK_CONTINUE);
                     return p;
                   },
               // The terminal shows each line end as CR LF; Enter arrives as CR.
               .out = "Continue [Y/N] y\r\n[Y/N] \r\r\nContinue [Y/N] n\r\n"
                      "This installation was terminated\r\n",
               .exit_code = 255,
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kTerminal,
               .on_terminal = true,
               .terminal_steps = {{"Continue [Y/N] ", "y"}, {"[Y/N] ", "\r"}, {"[Y/N] ", "n"}}});
  c.push_back({.name = "ASignalWhileAKeyIsAwaitedRestoresTheTerminal",
               .package =
                   [] {
                     PackageWriter p;
                     p.Op(OP_ASK_CONTINUE);
                     return p;
                   },
               .out = "Continue [Y/N] ",
               .exit_code = 128 + 15,
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kTerminal,
               .on_terminal = true,
               .terminal_steps = {{"Continue [Y/N] ", ""}}});
  c.push_back({.name = "AUtf8TerminalShowsTheUpperHalfAsCodePage437",
               .package = UpperHalfOnTheConsole,
               .env = {{"LANG", "C.UTF-8"}},
               .out = "\xC3\x87\xC3\xBC\xE2\x96\x91\xC2\xA0\xC2\xA2\r\n\r\n",
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kTerminal,
               .on_terminal = true});
  c.push_back({.name = "AUtf8TerminalShowsCodePage850WhenAsked",
               .package = UpperHalfOnTheConsole,
               .env = {{"LANG", "en_US.UTF-8"}, {"VYN_CODEPAGE", "850"}},
               .out = "\xC3\x87\xC3\xBC\xE2\x96\x91\xC2\xA0\xC3\xB8\r\n\r\n",
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kTerminal,
               .on_terminal = true});
  c.push_back({.name = "ATerminalWithoutAUtf8LocaleGetsTheBytes",
               .package = UpperHalfOnTheConsole,
               .env = {{"LC_ALL", "C"}},
               .out = "\x80\x81\xB0\xFF\x9B\r\n\r\n",
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kTerminal,
               .on_terminal = true});
}

void AddClosedCases(std::vector<WholeRunCase>& c) {
  c.push_back({.name = "AClosedStandardInputAnswersAsAnEmptyOne",
               .package = QuestionThenFiles,
               .out = "\nCreating C:\\APP\\A.TXT..\nContinue [Y/N] \n"
                      "This installation was terminated\n",
               .exit_code = 255,
               .files = {{"APP/A.TXT", "alpha\n", StampSeconds()}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kClosed,
               .closed = {0}});
  c.push_back(
      {.name = "AllThreeClosedLeaveTheInstalledFilesExact",
       .package =
           [] {
             PackageWriter p = Destination();
             p.File("A.TXT", kTime, kDate, {RawBlock("alpha\n")});
             p.File("B.TXT", kTime, kDate, {RawBlock("beta\n")});
             p.Op(OP_END);
             return p;
           },
       .files = {{"APP/A.TXT", "alpha\n", StampSeconds()}, {"APP/B.TXT", "beta\n", StampSeconds()}},
       .on_dos = OnDos::kNotOnDos,
       .dos_reason = kClosed,
       .closed = {0, 1, 2}});
  c.push_back({.name = "AFatalMessageWithErrorClosedGoesNowhere",
               .package =
                   [] {
                     Block bad = RawBlock("gamma\n");
                     bad.checksum ^= 1;
                     PackageWriter p = Destination();
                     p.File("A.TXT", kTime, kDate, {RawBlock("alpha\n")});
                     p.File("C.TXT", kTime, kDate, {bad});
                     return p;
                   },
               .exit_code = 255,
               .files = {{"APP/A.TXT", "alpha\n", StampSeconds()}, {"APP/C.TXT", ""}},
               .on_dos = OnDos::kNotOnDos,
               .dos_reason = kClosed,
               .closed = {1, 2}});
}

}  // namespace

std::vector<WholeRunCase> HostOnlyCases() {
  std::vector<WholeRunCase> c;
  AddTerminalCases(c);
  AddClosedCases(c);
  return c;
}

}  // namespace vyn::testing
