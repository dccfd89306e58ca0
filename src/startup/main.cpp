// The installer's entry: keeps its own path, reads the switches /D and /V, sets up the
// DOS services and the installation variables, opens the package behind its own image
// and hands control for good to the run loop or the listing walker.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "script/interpreter.h"
#include "script/listing.h"
#include "script/variables.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace {

// The running executable as the system names it, not as argv[0] spells it. A host path,
// so it gets a host path's room rather than a DOS path's 260 bytes.
char OwnPath[PATH_MAX];

void KeepOwnPath(const char* argv0) {
  ssize_t n = readlink("/proc/self/exe", OwnPath, sizeof OwnPath - 1);
  if (n > 0) {
    OwnPath[n] = '\0';
  } else if (argv0 != nullptr) {
    strncpy(OwnPath, argv0, sizeof OwnPath - 1);
  }
}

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
  KeepOwnPath(argc > 0 ? argv[0] : nullptr);
  ReadSwitches(argc, argv);
  vyn::platform::InitConsole();
  vyn::platform::InitEnvironment(envp);
  vyn::platform::InitDrives();
  vyn::script::InitInstallVariables();
  vyn::startup::OpenPackage(OwnPath);
  if (vyn::startup::ListOnly) vyn::script::ListScript();
  vyn::script::RunScript();
}
