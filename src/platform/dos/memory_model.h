// The DOS platform's memory model, the names platform/memory_model.h declares: the small
// model, one 64 KB segment for data and stack, so the input buffer of a block (33,068
// bytes) lies in a segment of its own, reached through GS. Everything else is near.
#pragma once

#include <cstdint>

#include "platform/dos_runtime/far_pointer.h"

namespace vyn {

using InputBuffer = dos::Far<uint8_t>*;       // where a block's stored bytes are read to
using InputBytes = dos::Far<const uint8_t>*;  // what the checksum and the decoder read

// The work area file extraction supplies: the classic methods' 7,168 bytes, all the data
// segment has room for beside the output buffer and the stack. LZMA blocks whose lc + lp is
// at most 1 fit it (6,764 bytes); larger ones keep their literals' probabilities on the
// stack, where methods 2 and 3 keep their model slots.
inline constexpr unsigned kSuppliedWorkArea = 7168;

// The deflate decoder's bit buffer, a 386's register, and the input's bytes from `at` on as
// one little-endian word of it, read through GS.
using InputWord = uint32_t;
inline InputWord LoadInputWord(InputBytes at) {
  return at[0] | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// A position in the installer's own file, or a number of bytes of files or of a drive:
// DOS keeps both below 4 GB, and 32-bit sums are what a 386 adds in one instruction.
using ByteCount = uint32_t;

// The package reader's forward buffer, near.
inline constexpr unsigned kPackageReadBufferSize = 1024;

// One table (1 KB) for the seal's CRC-32: the data segment has no room for more.
inline constexpr unsigned kCrc32Tables = 1;

// One table (512 bytes) for the block checksum, one byte per step.
inline constexpr unsigned kBlockChecksumTables = 1;

// The program's own file is what DOS loaded: an MZ program, so the package behind it starts
// where the MZ header's page count says, and the PE and ELF rules are not linked.
inline constexpr bool kOwnFileIsMzProgram = true;

}  // namespace vyn
