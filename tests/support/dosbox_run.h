// Whole runs of a real-mode DOS program inside DOSBox, headless. Each run gets its own folder:
// C: holds the program and the given files, D: the harness (RUNNER.EXE, the control file and
// the captured streams), so the run's results are C: alone. Runs may go in parallel.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vyn::testing {

struct DosRunOptions {
  std::string program;                    // host path of the DOS .EXE
  std::string program_name = "PROG.EXE";  // its 8.3 name in C:\, where it runs from
  std::vector<std::string> args;          // joined with blanks into the command tail
  std::string input;                      // standard input bytes (a file on D:)
  std::vector<std::pair<std::string, std::string>> environment;  // SET NAME=value lines
  std::vector<std::pair<std::string, std::string>> files;  // C:-relative path ("A/B.TXT"), bytes
  std::vector<std::string> folders;  // C:-relative folders made before the run ("A/B")
  std::string start_directory;       // C:-relative folder the program starts in ("A\\B")
  // DOS programs of the test suite that the autoexec runs before RUNNER.EXE, each
  // "NAME.EXE ARGUMENTS" (from D:, where they are copied), typically resident ones that
  // make a small or failing machine (LEAVEMEM.EXE, FAILREAD.EXE).
  std::vector<std::string> run_first;
  // When not empty, the program's whole environment in place of a copy of the autoexec's,
  // NAME=value texts each with its zero and one more zero at the end: RUNNER.EXE builds it
  // from D:\ENV, since DOSBox's shell cannot hold more than a few KB of SET lines.
  std::string environment_block;
  int timeout_seconds = 60;
  // Keys typed ahead at the console ('\r' Enter, '\b' Backspace, any other byte its own
  // key); when set, standard input is the console instead of `input` (output stays a file).
  std::string keys;
  std::string cpu_type;  // DOSBox's cputype ("386"); DOSBox's default when empty
  // When set, a floppy image mounted as drive E: (imgmount -t floppy); DOSBox writes to it
  // in place, so the caller reads the files from it after the run.
  std::string drive_e_image;
};

struct DosRunResult {
  std::string out;
  std::string err;
  int exit_code = -1;    // AL of AH=4Dh
  int termination = -1;  // AH of AH=4Dh: 0 normal, 1 Ctrl-C, 2 critical error, 3 resident
  std::map<std::string, std::string> files;  // C: after the run, without the program itself
  std::set<std::string> directories;         // every folder of C: after the run ("A/B")
  double seconds = 0;                        // wall time of the DOSBox process
  // Where the program left DOS: the current drive and directory ("C:\\SUB"), then the current
  // directory of the other drive of the run (C: or D:).
  std::vector<std::string> end_directories;
  // The text screen after the run, which the console device (CON) writes to: a line per
  // row, its trailing blanks dropped, the empty rows at the bottom left out.
  std::string screen;
};

// The dosbox executable on PATH, or empty.
std::string FindDosBox();

// A DOS program of the DOS sub-build (HELLO.EXE, RUNNER.EXE, ...), or empty when not built.
std::string DosProgramPath(const std::string& name);

// Runs the program in DOSBox through RUNNER.EXE. Throws std::runtime_error when DOSBox or the
// runner fails or the run outlasts the timeout (the DOSBox process is then killed).
DosRunResult RunInDosBox(const DosRunOptions& options);

}  // namespace vyn::testing
