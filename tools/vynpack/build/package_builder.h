// Writes a package from a parsed script: the instruction stream with its strings, and for
// each FILE the record (name, stamp, blocks, terminator) with blocks from the pipeline.
// An installer is the stub's image followed by the package, written executable; a stub
// with one seal record gets the whole file's length and CRC-32 in it. The package always
// ends with END, also when the script does not say it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "build/script.h"
#include "build/stub.h"
#include "codec/encode/block_encoder.h"
#include "shared/diagnostics.h"
#include "shared/host_files.h"

namespace vyn::pack {

struct BuildOptions {
  int method = codec::kMethodAuto;
  codec::EncodeLevel level = codec::EncodeLevel::kDefault;
  codec::MethodChoice choice = codec::kEveryMethod;  // what auto chooses among
  int jobs = 1;
  bool progress = false;
};

// The files an output must not be, with their names for the message.
struct BuildInputs {
  std::vector<FileIdentity> identities;
  std::vector<std::string> names;
};

// Where a build's messages go: a source that cannot be read is the script's (at its FROM),
// what goes wrong with the output is the output's.
struct BuildMessages {
  Diagnostics& script;
  Diagnostics& output;
};

// Writes `stub`'s image (empty for a bare package) and the package to `output`, through a
// temporary file renamed at the end; nothing is written when the output is one of the
// inputs or a source. False after an error, reported to `messages`.
bool BuildPackage(const Script& script, const BuildOptions& options, const Stub& stub,
                  BuildInputs inputs, const std::string& output, BuildMessages messages);

// The 16 bytes that seal a stub's record for an installer of `length` bytes, or empty (with
// `why` set) when an installer that long cannot be sealed.
std::optional<std::vector<uint8_t>> SealFor(uint64_t length, uint32_t crc, std::string& why);

}  // namespace vyn::pack
