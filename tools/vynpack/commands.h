// The commands of vynpack, each returning the exit status: 0 success, 1 a fault found in
// a package or an input, 2 a usage or script error.
#pragma once

#include <string>

#include "package_builder.h"
#include "stub.h"

namespace vyn::pack {

struct BuildCommand {
  std::string script;
  std::string output;
  std::string stub;  // empty: the target's stub beside vynpack
  Target target = Target::kLinux;
  bool package_only = false;
  bool quiet = false;
  BuildOptions options;
};

struct ExtractCommand {
  std::string package;
  std::string directory = ".";
  bool console = false;  // write CON records to standard output
};

struct DecompileCommand {
  std::string package;
  std::string directory = ".";
  int code_page = 437;
};

int RunBuild(const BuildCommand& command);
[[noreturn]] void RunList(const std::string& package);  // ends the process
int RunTest(const std::string& package);
int RunExtract(const ExtractCommand& command);
int RunDecompile(const DecompileCommand& command);

}  // namespace vyn::pack
