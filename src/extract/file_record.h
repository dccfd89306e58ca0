// The OP_FILE operation: a file record turned into a file with its stamp, or shown on
// the console when its name is CON.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace vyn::extract {

inline constexpr uint16_t kOutputBufferSize = 32768;

// Reads the name, forms the target path from IDDSK, IDDIR_ and the name, and extracts.
void ExtractFileRecord();
// Reads the stamp and the blocks and produces the file named by `path`.
void ExtractFile(const char* path);

// The message for a decoder result that is not the block's expanded length.
const char* DecodeFaultText(int result);

// The target opened for writing, its missing folders made first, or "Can't open file: %s"
// and exit code 255.
platform::DosFile CreateTargetFile(const char* path);

}  // namespace vyn::extract
