// vynpack test: every block of every file is checked (checksum, then decoding to its
// expanded length); one line per file, "NAME: ok" or "NAME: block K: fault", and the
// stream itself is checked for what would stop the installer.
#include <cstdio>

#include "commands.h"
#include "package_walker.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

std::string Offset(uint64_t offset) {
  return "offset " + std::to_string(offset);
}

// The first fault of a file record, or empty.
std::string RecordFault(const WalkedItem& item) {
  std::vector<uint8_t> expanded;
  for (size_t b = 0; b < item.blocks.size(); ++b) {
    if (std::optional<std::string> fault = ExpandBlock(item.blocks[b], expanded)) {
      return "block " + std::to_string(b + 1) + " at " + Offset(item.blocks[b].offset) + ": " +
             *fault;
    }
  }
  return item.cut ? "the package ends inside the record" : "";
}

}  // namespace

int RunTest(const std::string& path) {
  Diagnostics d(path);
  std::string error;
  std::optional<WalkedPackage> package = WalkPackageFile(path, error);
  if (!package) {
    d.Error(error);
    return kExitUsage;
  }
  int files = 0, faults = 0;
  for (const WalkedItem& item : package->items) {
    std::string fault;
    if (!item.known) {
      fault = Offset(item.offset) + ": word " + std::to_string(item.opcode) +
              " is outside the opcode table; the installer stops here (Illegal installation file)";
    } else if (item.opcode == script::OP_FILE) {
      ++files;
      fault = RecordFault(item);
      printf("%s: %s\n", item.operand.c_str(), fault.empty() ? "ok" : fault.c_str());
      faults += fault.empty() ? 0 : 1;
      continue;
    } else if (item.cut) {
      fault = Offset(item.offset) + ": the package ends inside the operand";
    }
    if (fault.empty()) continue;
    printf("%s\n", fault.c_str());
    ++faults;
  }
  fflush(stdout);
  if (faults != 0) {
    d.Error(std::to_string(faults) + (faults == 1 ? " fault" : " faults") + " in " +
            std::to_string(files) + " files");
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace vyn::pack
