// The commands of vynpack, each returning the exit status: 0 success, 1 a fault found in
// a package or an input, 2 a usage or script error.
#pragma once

#include <string>

#include "package_builder.h"
#include "stub.h"

namespace vyn::pack {

struct BuildCommand {
  std::string script;       // the script file, or the name of script_text in messages
  std::string script_text;  // the script itself (vynpack pack); empty: read `script`
  std::string output;
  std::string stub;  // empty: the target's stub beside vynpack
  Target target = Target::kLinux;
  bool package_only = false;
  bool quiet = false;
  std::string encoding;  // of an 8-bit script; empty for UTF-8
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

struct PackCommand {
  std::string folder;
  std::string destination;  // empty: C:\ and the folder's name
  bool print_script = false;
  BuildCommand build;  // output, stub and options
};

// The default script for a folder, for `vynpack pack --print-script` and the build.
std::string DefaultScript(const std::string& folder, const std::string& destination);
int RunPack(PackCommand& command);
[[noreturn]] void RunList(const std::string& package);  // ends the process
int RunListVerbose(const std::string& package);
int RunTest(const std::string& package);
int RunExtract(const ExtractCommand& command);
int RunDecompile(const DecompileCommand& command);

}  // namespace vyn::pack
