// The commands of vynpack that read an installer: list, test, extract and decompile, each
// returning the exit status: 0 success, 1 a fault found in the package, 2 a usage error.
#pragma once

#include <string>

namespace vyn::pack {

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

[[noreturn]] void RunList(const std::string& package);  // ends the process
int RunListVerbose(const std::string& package);
int RunTest(const std::string& package);
int RunExtract(const ExtractCommand& command);
int RunDecompile(const DecompileCommand& command);

}  // namespace vyn::pack
