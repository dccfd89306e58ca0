// Where a package starts inside a file.
//
//   MZ executable   offset 2: bytes used in the last 512-byte page; offset 4: pages.
//                   start = pages * 512 when the last page is full (count 0), otherwise
//                   (pages - 1) * 512 + count; 65 pages and 443 bytes give 64 * 512 + 443.
//   PE executable   an MZ header whose word at 0x3C points at "PE\0\0": the end of its
//                   image, the largest end of its headers, its sections' file data, its
//                   certificate table and its debug data (its small DOS program's page
//                   count says nothing about the image behind it).
//   ELF executable  the end of its image: the largest end of the header, the program and
//                   section header tables, any segment's file data and any section's file
//                   data (not NOBITS), so a stub followed by a package works, stripped or not.
//   anything else   a bare package, from byte 0.
// On DOS (kOwnFileIsMzProgram) the stub's own file is the MZ program DOS loaded, so
// FindPackageStart takes the MZ rule alone: a sealed DOS stub's word at 0x3C is its CRC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

namespace vyn::startup {

// Leaves the file's position anywhere: the caller seeks to the start it got.
uint64_t FindPackageStart(platform::ReadOnlyFile& file);
// mz_program: the file is known to be a DOS MZ program (a sealed DOS installer, whose word
// at 0x3C is its seal's CRC-32, no PE offset), so the MZ rule alone applies.
uint64_t FindPackageStartInMemory(const uint8_t* bytes, size_t size, bool mz_program = false);
// An MZ file whose word at 0x3C points at "PE\0\0": a Windows program.
bool HasPeHeaderInMemory(const uint8_t* bytes, size_t size);

}  // namespace vyn::startup
