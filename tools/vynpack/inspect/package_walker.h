// A package read whole into memory and walked as the installer reads it: from the package
// start, one instruction after the other, the end of the data reading as zero bytes. The
// walk keeps what the stream holds and where it breaks the rules, for test, extract and
// decompile; every block is checked and expanded on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extract/file_record_layout.h"
#include "inspect/package_bytes.h"
#include "shared/host_files.h"

namespace vyn::pack {

struct WalkedBlock {
  extract::BlockHeader header{};
  uint64_t offset = 0;  // of its header in the file
  const uint8_t* stored = nullptr;
  bool cut = false;  // the data ends inside the header or the stored bytes
};

struct WalkedItem {
  uint64_t offset = 0;  // of its opcode word in the file
  uint16_t opcode = 0;  // a word outside the table when !known
  bool known = true;
  std::string operand;    // string operand or target name
  bool cut = false;       // the data ends inside the operand or the record
  bool name_cut = false;  // a record whose target name itself is cut
  extract::DosDateTime stamp{};
  std::vector<WalkedBlock> blocks;
};

struct WalkedPackage {
  PackageBytes bytes;  // the whole file
  uint64_t start = 0;  // the package start
  std::vector<WalkedItem> items;
  bool explicit_end = false;  // an OP_END word stands in the data
  uint64_t after_end = 0;     // bytes behind that OP_END
  FileIdentity identity;      // of the file read
};

// Reads `path` whole and walks it; empty with `error` set when it cannot be read (a
// directory, a FIFO, a missing or unreadable file).
std::optional<WalkedPackage> WalkPackageFile(const std::string& path, std::string& error);
WalkedPackage WalkPackageBytes(std::vector<uint8_t> bytes);

// Checks a block: checksum, then (compressed) decoding to its expanded length. Empty on
// success with the expanded bytes in `out`, else the fault in the installer's words.
std::optional<std::string> ExpandBlock(const WalkedBlock& block, std::vector<uint8_t>& out);

// The method of a record's compressed blocks (0 to 3), codec::kMethodAuto when they differ,
// codec::kMethodRaw when every block is raw; empty for a record without blocks.
std::optional<int> RecordMethod(const WalkedItem& item);

}  // namespace vyn::pack
