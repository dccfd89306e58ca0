// Writes a package from a parsed script: the instruction stream with its strings, and for
// each FILE the record (name, stamp, blocks, terminator) with blocks from the pipeline.
// An installer is the stub's image followed by the package, written executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/block_encoder.h"
#include "diagnostics.h"
#include "script.h"

namespace vyn::pack {

struct BuildOptions {
  int method = codec::kMethodAuto;
  codec::EncodeLevel level = codec::EncodeLevel::kDefault;
  int jobs = 1;
  bool progress = false;
};

// Writes `stub_image` (empty for a bare package) and the package to `output`, through a
// temporary file renamed at the end. False after an error, reported to `diagnostics`.
bool BuildPackage(const Script& script, const BuildOptions& options,
                  const std::vector<uint8_t>& stub_image, const std::string& output,
                  Diagnostics& diagnostics);

}  // namespace vyn::pack
