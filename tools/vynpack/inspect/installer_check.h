// Whether a file is a sound installer, in two steps. The whole file first: a file cut
// inside its program image, and a file that is no installer at all, cannot be read on;
// a sealed installer must be exactly the file its seal names: every byte of it, stub and
// package (a seal of older vynpack names the package alone), with at most 1 to 127 bytes
// of Ctrl-Z padding behind it, as the installer allows. Then the stream: words
// outside the opcode table, a cut inside an operand or a record, a stream that ends
// without END (a cut between instructions), bytes after END. Shared by test, list,
// extract and decompile, so that each names the same faults in the same words.
//
// Not an installer: an empty file; a program image with nothing behind it; and a file
// without a seal record (a bare file, or a foreign program) whose first word behind the
// image is missing or outside the opcode table. A stub with a seal record is a Vyn stub,
// and its package's faults are named as such.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inspect/package_walker.h"
#include "shared/diagnostics.h"

namespace vyn::pack {

enum class FileVerdict {
  kUnsealed,       // no seal, or a stub whose record says unsealed: the format's rules
  kSealed,         // the seal matches the package
  kSealMismatch,   // a fault, the package can still be read
  kNotInstaller,   // a fault, nothing to read
  kCutInsideStub,  // a fault, nothing to read
};

struct FileCheck {
  FileVerdict verdict = FileVerdict::kUnsealed;
  std::string text;      // the fault, or for kSealed what the seal holds
  uint64_t padding = 0;  // kSealed: the bytes of Ctrl-Z padding behind the sealed length
  bool readable() const {
    return verdict != FileVerdict::kNotInstaller && verdict != FileVerdict::kCutInsideStub;
  }
};

FileCheck CheckFile(const WalkedPackage& package);

// 1 to 127 bytes of Ctrl-Z (what an XMODEM download leaves) from `sealed` to the end: a
// whole-file seal still holds, as the installer's own check says.
bool IsCtrlZPadding(const PackageBytes& bytes, uint64_t sealed);

enum class StreamFault { kOutsideTable, kCutOperand, kCutRecord, kNoEnd, kAfterEnd };

struct StreamFinding {
  StreamFault fault;
  bool error = true;  // else a warning (bytes after END)
  size_t item = 0;    // index into the items, or the item count for the end of the stream
  std::string text;   // begins with "offset N: "
};

std::vector<StreamFinding> CheckStream(const WalkedPackage& package);

// Reads `path` and checks the whole file. Empty when it cannot be read on, the reason
// reported to `d` and `status` set (2 for a host fault, 1 for a damaged or foreign file);
// a seal mismatch is reported as an error and the package returned.
std::optional<WalkedPackage> OpenInstaller(const std::string& path, Diagnostics& d, int& status);

// Reports the stream findings to `d`, leaving out those of kind `skip` (a command that
// names them in its own words); returns the number of errors.
int ReportStream(const std::vector<StreamFinding>& findings, Diagnostics& d,
                 std::optional<StreamFault> skip = std::nullopt);

}  // namespace vyn::pack
