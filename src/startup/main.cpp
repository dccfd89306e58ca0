// The installer's entry: claims the standard handles, keeps its own path, reads the
// switches /D and /V, sets up the DOS services and the installation variables, opens the
// package behind its own image and hands control for good to the run loop or the listing
// walker.
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/variables.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace {

void ReadSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (vyn::platform::EqualsIgnoringCase(argv[i], "/D")) {
      vyn::startup::UseDefaults = true;
    } else if (vyn::platform::EqualsIgnoringCase(argv[i], "/V")) {
      vyn::startup::ListOnly = true;
    }
  }
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  vyn::platform::ClaimStandardHandles();
  const char* own_path = vyn::platform::OwnProgramPath(argc > 0 ? argv[0] : nullptr);
  ReadSwitches(argc, argv);
  vyn::platform::InitConsole();
  vyn::platform::InitEnvironment(envp);
  vyn::platform::InitDrives();
  vyn::script::InitInstallVariables();
  vyn::startup::OpenPackage(own_path);
  if (vyn::startup::ListOnly) vyn::script::ListScript();
  vyn::script::RunScript();
}
