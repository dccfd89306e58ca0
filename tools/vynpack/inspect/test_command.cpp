// vynpack test: the whole file first (a foreign file, a cut inside the stub, the seal),
// then every block of every file is checked (checksum, then decoding to its expanded
// length); one line per file, "NAME: ok" or "NAME: block K: fault", and a line for each
// fault of the stream itself (a word outside the table, a cut operand, no END).
#include <cstdio>

#include "inspect/block_expander.h"
#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "inspect/name_text.h"
#include "script/opcodes.h"
#include "shared/diagnostics.h"

namespace vyn::pack {
namespace {

// The first fault of a file record, or empty. The blocks are expanded in parallel and
// looked at in order; none after the first fault is looked at.
std::string RecordFault(const WalkedItem& item, const PackageBytes& bytes) {
  std::string fault;
  ExpandInOrder(
      item.blocks, ExpandJobs(),
      [&](size_t b, const std::optional<std::string>& block_fault, const std::vector<uint8_t>&) {
        if (!block_fault) return true;
        fault = "block " + std::to_string(b + 1) + " at offset " +
                std::to_string(item.blocks[b].offset) + ": " + *block_fault;
        return false;
      },
      bytes);
  if (!fault.empty()) return fault;
  return item.cut ? "the package ends inside the record" : "";
}

}  // namespace

int RunTest(const std::string& path) {
  Diagnostics d(path);
  int status = kExitOk;
  std::optional<WalkedPackage> package = OpenInstaller(path, d, status);
  if (!package) return status;
  const FileCheck file = CheckFile(*package);
  int faults = file.verdict == FileVerdict::kSealMismatch ? 1 : 0;
  if (file.verdict == FileVerdict::kSealed) printf("seal: ok, %s\n", file.text.c_str());
  const std::vector<StreamFinding> findings = CheckStream(*package);
  size_t next = 0;  // the next finding to print
  int files = 0;
  auto print_findings_up_to = [&](size_t item) {
    for (; next < findings.size() && findings[next].item <= item; ++next) {
      const StreamFinding& f = findings[next];
      if (f.fault == StreamFault::kCutRecord) continue;  // on the file's own line
      if (!f.error) {
        d.Warning(f.text);
        continue;
      }
      printf("%s\n", f.text.c_str());
      ++faults;
    }
  };
  for (size_t i = 0; i < package->items.size(); ++i) {
    print_findings_up_to(i);
    const WalkedItem& item = package->items[i];
    if (!item.known || item.opcode != script::OP_FILE) continue;
    ++files;
    const std::string fault = RecordFault(item, package->bytes);
    printf("%s: %s\n", EscapedName(item.operand).c_str(), fault.empty() ? "ok" : fault.c_str());
    faults += fault.empty() ? 0 : 1;
  }
  print_findings_up_to(package->items.size());
  fflush(stdout);
  if (faults != 0) {
    d.Error(std::to_string(faults) + (faults == 1 ? " fault" : " faults") + " in " +
            std::to_string(files) + (files == 1 ? " file" : " files"));
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace vyn::pack
