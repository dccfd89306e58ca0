// The installer's entry: claims the standard handles, keeps its own path, reads the
// switches /D, /D=PATH, /V, /Y and /?, sets up the DOS services and the installation
// variables, opens the package behind its own image and hands control for good to the run
// loop or the listing walker.
#include "package/package_reader.h"
#include "platform/common/ascii_case.h"
#include "platform/common/path_folders.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "program/messages.h"
#include "program/switches.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "variables/given_destination.h"
#include "variables/variables.h"

namespace {

bool IsHelpSwitch(const char* argument) {
  using vyn::platform::EqualsIgnoringCase;
  return EqualsIgnoringCase(argument, "/?") || EqualsIgnoringCase(argument, "-h") ||
         EqualsIgnoringCase(argument, "--help");
}

// "/D=" in any letter case: the rest of the argument is the destination.
const char* DestinationOf(const char* argument) {
  const bool given =
      argument[0] == '/' && (argument[1] == 'D' || argument[1] == 'd') && argument[2] == '=';
  return given ? argument + 3 : nullptr;
}

// Every switch is a whole argument in any letter case, /D=PATH a whole argument from its
// start; anything else is ignored. The last /D=PATH counts. Returns false when the usage
// is asked for.
bool ReadSwitches(int argc, char** argv, const char*& destination) {
  using vyn::platform::EqualsIgnoringCase;
  for (int i = 1; i < argc; ++i) {
    if (EqualsIgnoringCase(argv[i], "/D")) {
      vyn::startup::UseDefaults = true;
    } else if (const char* path = DestinationOf(argv[i])) {
      vyn::startup::UseDefaults = true;
      destination = path;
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

// The usage under the name the program was started as: the last name of its path, a
// .EXE or .COM dropped (the name one types), letter case as the system gave it.
void PrintUsage(const char* started_as) {
  const char* name = started_as;
  for (const char* at = started_as; *at != '\0'; ++at) {
    if (vyn::platform::IsPathSeparator(*at) || *at == ':') name = at + 1;
  }
  char shown[64];
  size_t length = 0;
  for (; name[length] != '\0' && length + 1 < sizeof shown; ++length) shown[length] = name[length];
  shown[length] = '\0';
  if (length > 4 && (vyn::platform::EqualsIgnoringCase(shown + length - 4, ".EXE") ||
                     vyn::platform::EqualsIgnoringCase(shown + length - 4, ".COM"))) {
    shown[length - 4] = '\0';
  }
  vyn::platform::Print(vyn::text::kUsage, shown[0] != '\0' ? shown : vyn::text::kUsageName);
}

}  // namespace

int main(int argc, char** argv) {
  vyn::platform::ClaimStandardHandles();
  const char* own_path = vyn::platform::OwnProgramPath(argc > 0 ? argv[0] : nullptr);
  const char* destination = nullptr;
  const bool run = ReadSwitches(argc, argv, destination);
  vyn::platform::InitConsole();
  if (!run) {
    PrintUsage(argc > 0 && argv[0] != nullptr && argv[0][0] != '\0' ? argv[0] : own_path);
    vyn::platform::ExitProgram(0);
  }
  if (destination != nullptr) vyn::script::GiveDestination(destination);
  vyn::platform::InitEnvironment();
  vyn::platform::InitDrives();
  vyn::script::InitInstallVariables();
  vyn::startup::OpenPackage(own_path);
  if (vyn::startup::ListOnly) vyn::script::ListScript();
  vyn::script::RunScript();
}
