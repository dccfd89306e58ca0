// The POSIX platform's memory model, the names platform/memory_model.h declares: one flat
// address space, so the input buffer of a block is reached through a plain pointer like
// every other buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace vyn {

using InputBuffer = uint8_t*;       // where a block's stored bytes are read to
using InputBytes = const uint8_t*;  // what the checksum and the decoder read

// The work area file extraction supplies to each worker: what every method needs, LZMA's
// probabilities at lc + lp = 3 the most (codec::kWorkAreaSize).
inline constexpr unsigned kSuppliedWorkArea = 15980;

// The deflate decoder's bit buffer, and the input's bytes from `at` on as one little-endian
// word of it (the host is little-endian; the caller keeps the word inside the input).
using InputWord = uint64_t;
inline InputWord LoadInputWord(InputBytes at) {
  InputWord word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A position in the installer's own file, or a number of bytes of files or of a drive.
using ByteCount = uint64_t;

// The package reader's forward buffer.
inline constexpr unsigned kPackageReadBufferSize = 64 * 1024;

// Eight tables (8 KB) for the seal's CRC-32, eight bytes per step.
inline constexpr unsigned kCrc32Tables = 8;

// Eight tables (4 KB, computed at start-up) for the block checksum, eight bytes per step.
inline constexpr unsigned kBlockChecksumTables = 8;

// The program's own file is an ELF or PE image (or a bare package): the package start
// follows every rule of package/package_start.h.
inline constexpr bool kOwnFileIsMzProgram = false;

}  // namespace vyn
