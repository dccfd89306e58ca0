// vynpack list: the installer's own listing walker on the file, so that the listing is
// the one SETUP /V prints, byte for byte. The file is checked first: a foreign file or a
// cut inside the stub is listed not at all; the faults of a readable one are named after
// the listing, which the walker ends (exit status 0, or 1 after a fault).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "package/package_reader.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "script/listing.h"
#include "shared/diagnostics.h"

namespace vyn::pack {
namespace {

Diagnostics* g_messages = nullptr;
std::vector<StreamFinding> g_findings;
int g_faults = 0;

// The last exit hook: the listing is complete, the faults follow it.
void ReportAfterListing() {
  fflush(stdout);
  g_faults += ReportStream(g_findings, *g_messages);
  if (g_faults != 0) _exit(kExitFault);
}

}  // namespace

void RunList(const std::string& path) {
  static Diagnostics d(path);
  int status = kExitOk;
  std::optional<WalkedPackage> package = OpenInstaller(path, d, status);
  if (!package) exit(status);
  g_messages = &d;
  g_faults = d.errors();
  g_findings = CheckStream(*package);
  platform::AtProgramExit(&ReportAfterListing);  // first registered, last run
  platform::InitConsole();
  startup::OpenPackage(path.c_str());
  script::ListScript();
}

}  // namespace vyn::pack
