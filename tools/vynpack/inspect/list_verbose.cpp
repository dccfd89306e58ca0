// vynpack list -v: the files of a package as unzip -v users expect them, one line each
// with expanded length, method, stored size, the share saved, date and time, then the
// totals. The plain listing stays the installer's own (list_command.cpp).
#include <cstdio>

#include "codec/encode/block_encoder.h"
#include "inspect/inspect_commands.h"
#include "inspect/name_text.h"
#include "inspect/package_walker.h"
#include "script/opcodes.h"
#include "shared/diagnostics.h"
#include "shared/dos_stamp.h"

namespace vyn::pack {
namespace {

constexpr char kHeader[] =
    "  Length  Method      Size  Cmpr  Date       Time      Name\n"
    "--------  ------  --------  ----  ---------- --------  ----\n";
constexpr char kRule[] = "--------          --------  ----                        -------\n";

std::string MethodName(const WalkedItem& item) {
  const std::optional<int> method = RecordMethod(item);
  if (!method || *method == codec::kMethodRaw) return "Stored";
  if (*method == codec::kMethodAuto) return "Mixed";
  if (const codec::ExtraMethod* extra = codec::FindExtraMethod(*method)) return extra->listing;
  if (*method == codec::kMethodUnknown) return "Unknown";
  return "LZ-" + std::to_string(*method);
}

// The share of the expanded bytes saved by compression, in whole percent.
int Saved(uint64_t expanded, uint64_t stored) {
  if (expanded == 0 || stored >= expanded) return 0;
  return static_cast<int>((100 * (expanded - stored) + expanded / 2) / expanded);
}

}  // namespace

int RunListVerbose(const std::string& path) {
  std::string error;
  const std::optional<WalkedPackage> package = WalkPackageFile(path, error);
  if (!package) {
    Diagnostics(path).Error(error);
    return kExitUsage;
  }
  fputs(kHeader, stdout);
  uint64_t all_expanded = 0, all_stored = 0;
  unsigned files = 0;
  for (const WalkedItem& item : package->items) {
    if (!item.known || item.opcode != script::OP_FILE) continue;
    uint64_t expanded = 0, stored = 0;
    for (const WalkedBlock& block : item.blocks) {
      expanded += block.header.expanded_length;
      stored += block.header.stored_length;
    }
    printf("%8llu  %-6s  %8llu  %3d%%  %s  %s\n", static_cast<unsigned long long>(expanded),
           MethodName(item).c_str(), static_cast<unsigned long long>(stored),
           Saved(expanded, stored), FormatStamp(item.stamp).c_str(),
           EscapedName(item.operand).c_str());
    all_expanded += expanded;
    all_stored += stored;
    ++files;
  }
  fputs(kRule, stdout);
  printf("%8llu          %8llu  %3d%%                        %u file%s\n",
         static_cast<unsigned long long>(all_expanded), static_cast<unsigned long long>(all_stored),
         Saved(all_expanded, all_stored), files, files == 1 ? "" : "s");
  return kExitOk;
}

}  // namespace vyn::pack
