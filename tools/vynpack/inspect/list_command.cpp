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

#include "extract/file_record_layout.h"
#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "package/package_reader.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "program/messages.h"
#include "program/program_end.h"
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

// script::ListScript with the name field of a file line `width` wide.
[[noreturn]] void ListAligned(size_t width) {
  char format[16];
  snprintf(format, sizeof format, "%%-%zus", width);
  char line[script::kStringBufferSize];
  char shown[script::kEscapedBytes * script::kStringBufferSize];
  for (;;) {
    const uint16_t opcode = startup::ReadWord();
    if (opcode >= script::kOpcodeCount) continue;  // a bare word outside the table
    const script::OpcodeInfo& info = script::kOpcodeTable[opcode];
    const bool file = info.operand == script::OperandKind::kFileRecord;
    if (info.operand == script::OperandKind::kNone) {
      platform::PrintText(info.listing);
    } else {
      startup::ReadString(line, sizeof line);
      script::EscapeControlBytes(line, shown);
      platform::Print(file ? format : info.listing, shown);
    }
    if (file) {
      const extract::RecordSums sums = extract::PassFileRecordBody();
      platform::Print(text::kListFileSizes, static_cast<unsigned long>(sums.expanded),
                      static_cast<unsigned long>(sums.stored));
    }
    if (opcode == script::OP_END) startup::EndOfScript();
  }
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
  startup::OpenPackage(path.c_str());
  if (width == kInstallerNameWidth) script::ListScript();
  ListAligned(width);
}

}  // namespace vyn::pack
