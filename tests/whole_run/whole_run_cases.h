// The table of whole runs of the installer: a package, the command line and the answers
// given, and everything the run must leave: standard output, standard error, the exit
// code and every file of drive C:. Each case runs against the Linux stub and, inside
// DOSBox, against the DOS stub; where DOS must differ, or a case cannot run there, the
// case says so and why.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "package_writer.h"

namespace vyn::testing {

enum class OnDos {
  kSame,      // the same results, every line end the installer prints as CR LF
  kDiffers,   // dos_out / dos_err hold what DOS shows instead (dos_reason says why)
  kNotOnDos,  // not run on DOS (dos_reason says why)
};

struct ExpectedFile {
  std::string path = {};  // C:-relative, '/' between folders, upper case as DOS keeps names
  std::string bytes = {};
  long stamp = -1;  // seconds since the epoch in UTC, checked on Linux; -1 for none
};

struct WholeRunCase {
  const char* name = "";
  std::function<PackageWriter()> package = {};
  std::vector<std::string> args = {};
  std::string input = {};  // standard input, redirected from a file or a pipe
  std::string out = {};    // Linux; on DOS each "\n" becomes "\r\n" unless dos_out is given
  std::string err = {};
  int exit_code = 0;
  std::vector<ExpectedFile> files = {};  // every file of C: after the run
  OnDos on_dos = OnDos::kSame;
  const char* dos_reason = "";
  std::string dos_out = {}, dos_err = {};  // for kDiffers; an empty one is the converted Linux text
  // Sealed with the stub's seal record for the package, then cut to `cut` bytes short.
  bool sealed = false;
  size_t cut = 0;
};

const std::vector<WholeRunCase>& WholeRunCases();

}  // namespace vyn::testing
