// libFuzzer target for vynpack's reading of installers: any bytes, taken as a whole file,
// are walked as the installer reads them, checked as a file and as a stream (the checks
// that test, list, extract and decompile share), and every block found is verified and
// expanded. Nothing may read outside the data, hang or crash, and a block that expands
// must give exactly its expanded length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "inspect/installer_check.h"
#include "inspect/package_walker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vyn::pack;
  const WalkedPackage package = WalkPackageBytes(std::vector<uint8_t>(data, data + size));
  const FileCheck file = CheckFile(package);
  if (!file.readable()) return 0;
  CheckStream(package);
  std::vector<uint8_t> expanded;
  for (const WalkedItem& item : package.items) {
    RecordMethod(item);
    for (const WalkedBlock& block : item.blocks) {
      if (block.cut) continue;
      if (!ExpandBlock(block, expanded) && expanded.size() != block.header.expanded_length) {
        abort();  // a block said to be sound must give exactly its expanded length
      }
    }
  }
  return 0;
}
