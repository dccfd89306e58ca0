// Whole runs of a Windows program under Wine, headless. Every run has its own C:, the
// caller's folder: a light prefix (a copy of a template prefix's registry files) is
// taken for the run from a small pool, one per parallel worker, and its dosdevices/c:
// is pointed at the folder, into which `windows` and `users` are linked from the
// template's drive (the links are no files of the run: tree walks leave links out). The
// template is made once (a first run of Wine, about 0.7 s) and its drive shared by all.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "installer_run.h"

namespace vyn::testing {

struct WineRunOptions {
  std::string c_folder;                    // the host folder that is C: for the run
  std::string program_name = "SETUP.EXE";  // in C:\, started by its absolute path
  std::vector<std::string> args;
  std::string input;             // standard input bytes (a pipe)
  std::vector<std::string> env;  // NAME=value, beside Wine's own and TZ=UTC
  std::string start_directory;   // C:-relative ("A/B"), where the program starts
  // Drives besides C: and Z: (the Linux root): a letter and the host folder it names.
  std::vector<std::pair<char, std::string>> drives;
  int timeout_seconds = 60;
  // The program (in C:\) run first with /?, apart from the run's pipes; the program itself
  // when empty. A damaged program's runs take an undamaged one, whose /? ends for sure.
  std::string warm_up_program;
};

// Wine's loader (wine64), or empty when Wine is not installed.
std::string FindWine();

// Runs the program; exit code 124 when it outlasts the timeout (it is then killed).
RunResult RunInWine(const WineRunOptions& options);

}  // namespace vyn::testing
