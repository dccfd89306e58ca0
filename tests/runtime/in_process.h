// In-process runs of single operations: the package is a file opened through the
// package reader, standard input a pipe holding the answers, the drives mapped below a
// fresh directory, the environment table seeded with a few entries only.
#pragma once

#include <string>
#include <vector>

#include "installer_run.h"
#include "package_writer.h"

namespace vyn::testing {

struct InProcess {
  TempDir dir;
  int saved_stdin = -1;

  // Drive C: is `dir`, current at C:\`start_directory` (created), environment `env`.
  explicit InProcess(const std::string& start_directory = "",
                     const std::vector<std::string>& env = {});
  ~InProcess();
  // Opens `package` as the package, and `answers` as standard input.
  void Feed(const PackageWriter& package, const std::string& answers = "");
  // The value of a variable, or "<absent>".
  static std::string Var(const char* name);
};

}  // namespace vyn::testing
