// vynpack list: the installer's own listing walk on the file, so that the listing is the
// one SETUP /V prints, byte for byte, but for one thing: where a target name is longer than
// the installer's 13-character field, the field of every file line is as wide as the
// longest name and a blank, so that the sizes stay in one column. The file is checked
// first: a foreign file or a cut inside the stub is listed not at all; the faults of a
// readable one are named after the listing, which the walk ends (exit status 0, or 1 after
// a fault).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "package/package_reader.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "script/listing.h"
#include "script/opcodes.h"
#include "shared/diagnostics.h"
#include "variables/variables.h"

namespace vyn::pack {
namespace {

constexpr size_t kInstallerNameWidth = 13;  // "%-13s", the listing line of OP_FILE

Diagnostics* g_messages = nullptr;
std::vector<StreamFinding> g_findings;
int g_faults = 0;

// The last exit hook: the listing is complete, the faults follow it.
void ReportAfterListing() {
  fflush(stdout);
  g_faults += ReportStream(g_findings, *g_messages);
  if (g_faults != 0) _exit(kExitFault);
}

// The width of the name field: the installer's 13, or the longest listed name and a blank.
size_t NameWidth(const WalkedPackage& package) {
  size_t width = kInstallerNameWidth;
  char shown[script::kEscapedBytes * script::kStringBufferSize];
  for (const WalkedItem& item : package.items) {
    if (!item.known || item.opcode != script::OP_FILE) continue;
    script::EscapeControlBytes(item.operand.substr(0, script::kStringBufferSize - 1).c_str(),
                               shown);
    width = std::max(width, strlen(shown) + 1);
  }
  return width;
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
  const size_t width = NameWidth(*package);
  char file_line[16];
  snprintf(file_line, sizeof file_line, "%%-%zus", width);
  startup::OpenPackage(path.c_str());
  script::ListScript(file_line);
}

}  // namespace vyn::pack
