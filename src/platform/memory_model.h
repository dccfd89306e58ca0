// The memory model, the one part of the platform that the core sees as types and sizes:
// each platform defines the names below in its folder's memory_model.h, and its build
// names that file in VYN_PLATFORM_MEMORY_MODEL (platform/posix/memory_model.h, or
// platform/dos/memory_model.h in the DOS sub-build). The checks hold every platform to
// the same shape, so a platform that leaves one out fails here, not in the codec.
#pragma once

#include <cstdint>

#ifndef VYN_PLATFORM_MEMORY_MODEL
#error "The build names the platform's memory model header in VYN_PLATFORM_MEMORY_MODEL"
#endif
#include VYN_PLATFORM_MEMORY_MODEL

namespace vyn {

// InputBuffer: where a block's stored bytes are read to; InputBytes: the same bytes as
// the block checksum and the decoders read them (a far pointer where the input buffer
// lies in a segment of its own, a plain pointer elsewhere).
static_assert(sizeof(InputBuffer) == sizeof(InputBytes), "one pointer, two views");
// InputWord: a bit buffer of 32 or 64 bits; LoadInputWord(at): the bytes from `at` on as
// one little-endian InputWord.
static_assert(sizeof(InputWord) == 4 || sizeof(InputWord) == 8, "a bit buffer of 32 or 64");
static_assert(sizeof(LoadInputWord(InputBytes{})) == sizeof(InputWord), "one word a load");
// ByteCount: a position in the installer's own file, or a number of bytes of files or of a
// drive (free space); unsigned, 32 bits where the platform keeps both below 4 GB.
static_assert(ByteCount{0} - 1 > 0 && (sizeof(ByteCount) == 4 || sizeof(ByteCount) == 8));
// The package reader's forward buffer, in bytes.
static_assert(kPackageReadBufferSize > 0, "the reader reads through its buffer");
// The tables of the seal's CRC-32 (1 KB each) and of the block checksum (512 bytes each):
// one table takes a byte per step, eight take eight bytes per step.
static_assert(kCrc32Tables == 1 || kCrc32Tables == 8, "one table or eight");
static_assert(kBlockChecksumTables == 1 || kBlockChecksumTables == 8, "one table or eight");
// kOwnFileIsMzProgram: the program's own file can only be a DOS MZ program, so finding the
// package behind it needs the MZ rule alone.
static_assert(sizeof(kOwnFileIsMzProgram) == sizeof(bool), "the own file's format is named");

}  // namespace vyn
