// The commands of vynpack that build an installer, build (from a script) and pack (from a
// folder), each returning the exit status: 0 success, 2 a usage or script error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "build/package_builder.h"
#include "build/stub.h"

namespace vyn::pack {

struct BuildCommand {
  std::string script;       // the script file, or the name of script_text in messages
  std::string script_text;  // the script itself (vynpack pack); empty: read `script`
  std::string output;
  std::string stub;  // empty: the target's stub beside vynpack
  Target target = Target::kLinux;
  bool package_only = false;
  bool quiet = false;
  bool uninstaller = false;  // --uninstaller: as UNINSTALLER in the script
  bool strict = false;       // --strict: what installs otherwise than the sources say is an error
  std::string encoding;      // of an 8-bit script; empty for UTF-8
  BuildOptions options;
};

int RunBuild(const BuildCommand& command);

struct PackCommand {
  std::string folder;
  std::string destination;  // empty: C:\ and the folder's name
  bool print_script = false;
  bool short_names = true;            // --dos-names auto (strict: false)
  std::vector<std::string> excluded;  // --exclude patterns
  BuildCommand build;                 // output, stub and options
};

// The default script for a folder, for `vynpack pack --print-script` and the build; its
// FILES line carries the command's --dos-names and --exclude.
std::string DefaultScript(const PackCommand& command, const std::string& destination);
// The --dest text as SET_PATH holds it (pack_destination.cpp): "d:/apps/x/" is D:\APPS\X\,
// "D:" is D:\; empty after an error in `d` when it cannot be a DOS destination.
std::optional<std::string> PackDestination(const std::string& given, Diagnostics& d);
int RunPack(PackCommand& command);

}  // namespace vyn::pack
