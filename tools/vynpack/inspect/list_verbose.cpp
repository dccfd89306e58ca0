// vynpack list -v: the files of a package as unzip -v users expect them, one line each
// with expanded length, method, stored size, the share saved, date and time, then the
// totals. A column is as wide as its widest entry (a method such as Deflate, a size of more
// than 8 digits), and the name comes last, so that nothing slips. The plain listing stays
// the installer's own (list_command.cpp).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "codec/encode/block_encoder.h"
#include "inspect/inspect_commands.h"
#include "inspect/name_text.h"
#include "inspect/package_walker.h"
#include "script/opcodes.h"
#include "shared/diagnostics.h"
#include "shared/dos_stamp.h"

namespace vyn::pack {
namespace {

// The columns' widths: at least the header's, wider when a number or a method name needs it,
// so that a column never slips; the name comes last.
struct Widths {
  int length = 8;
  int method = 6;
  int size = 8;
};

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

struct FileLine {
  uint64_t expanded = 0;
  uint64_t stored = 0;
  std::string method;
  std::string rest;  // date, time and name
};

int Digits(uint64_t value) {
  return static_cast<int>(std::to_string(value).size());
}

void PrintListing(const std::vector<FileLine>& lines, uint64_t expanded, uint64_t stored) {
  Widths w;
  w.length = std::max(w.length, Digits(expanded));
  w.size = std::max(w.size, Digits(stored));
  for (const FileLine& line : lines)
    w.method = std::max(w.method, static_cast<int>(line.method.size()));
  const std::string method_rule(static_cast<size_t>(w.method), '-');
  printf("%*s  %-*s  %*s  Cmpr  Date       Time      Name\n", w.length, "Length", w.method,
         "Method", w.size, "Size");
  printf("%s  %s  %s  ----  ---------- --------  ----\n",
         std::string(static_cast<size_t>(w.length), '-').c_str(), method_rule.c_str(),
         std::string(static_cast<size_t>(w.size), '-').c_str());
  for (const FileLine& line : lines) {
    printf("%*llu  %-*s  %*llu  %3d%%  %s\n", w.length,
           static_cast<unsigned long long>(line.expanded), w.method, line.method.c_str(), w.size,
           static_cast<unsigned long long>(line.stored), Saved(line.expanded, line.stored),
           line.rest.c_str());
  }
  printf("%s  %*s  %s  ----                        -------\n",
         std::string(static_cast<size_t>(w.length), '-').c_str(), w.method, "",
         std::string(static_cast<size_t>(w.size), '-').c_str());
  printf("%*llu  %*s  %*llu  %3d%%                        %zu file%s\n", w.length,
         static_cast<unsigned long long>(expanded), w.method, "", w.size,
         static_cast<unsigned long long>(stored), Saved(expanded, stored), lines.size(),
         lines.size() == 1 ? "" : "s");
}

}  // namespace

int RunListVerbose(const std::string& path) {
  std::string error;
  const std::optional<WalkedPackage> package = WalkPackageFile(path, error);
  if (!package) {
    Diagnostics(path).Error(error);
    return kExitUsage;
  }
  std::vector<FileLine> lines;
  uint64_t all_expanded = 0, all_stored = 0;
  for (const WalkedItem& item : package->items) {
    if (!item.known || item.opcode != script::OP_FILE) continue;
    FileLine line;
    for (const WalkedBlock& block : item.blocks) {
      line.expanded += block.header.expanded_length;
      line.stored += block.header.stored_length;
    }
    line.method = MethodName(item);
    line.rest = FormatStamp(item.stamp) + "  " + EscapedName(item.operand);
    all_expanded += line.expanded;
    all_stored += line.stored;
    lines.push_back(std::move(line));
  }
  PrintListing(lines, all_expanded, all_stored);
  return kExitOk;
}

}  // namespace vyn::pack
