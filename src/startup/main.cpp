// The installer's entry: claims the standard handles, keeps its own path, reads the
// switches /D, /V, /Y and /?, sets up the DOS services and the installation variables, opens the
// package behind its own image and hands control for good to the run loop or the listing
// walker.
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/variables.h"
#include "startup/messages.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace {

bool IsHelpSwitch(const char* argument) {
  using vyn::platform::EqualsIgnoringCase;
  return EqualsIgnoringCase(argument, "/?") || EqualsIgnoringCase(argument, "-h") ||
         EqualsIgnoringCase(argument, "--help");
}

// Every switch is a whole argument in any letter case; anything else is ignored. Returns
// false when the usage is asked for.
bool ReadSwitches(int argc, char** argv) {
  using vyn::platform::EqualsIgnoringCase;
  for (int i = 1; i < argc; ++i) {
    if (EqualsIgnoringCase(argv[i], "/D")) {
      vyn::startup::UseDefaults = true;
    } else if (EqualsIgnoringCase(argv[i], "/V")) {
      vyn::startup::ListOnly = true;
    } else if (EqualsIgnoringCase(argv[i], "/Y")) {
      vyn::startup::AnswerYes = true;
    } else if (IsHelpSwitch(argv[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  vyn::platform::ClaimStandardHandles();
  const char* own_path = vyn::platform::OwnProgramPath(argc > 0 ? argv[0] : nullptr);
  const bool run = ReadSwitches(argc, argv);
  vyn::platform::InitConsole();
  if (!run) {
    vyn::platform::PrintText(vyn::text::kUsage);
    vyn::platform::ExitProgram(0);
  }
  vyn::platform::InitEnvironment(envp);
  vyn::platform::InitDrives();
  vyn::script::InitInstallVariables();
  vyn::startup::OpenPackage(own_path);
  if (vyn::startup::ListOnly) vyn::script::ListScript();
  vyn::script::RunScript();
}
