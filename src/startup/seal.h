// The seal: a fixed record in the stub's own image that vynpack fills in when it puts a
// package behind the stub, so that the installer can tell a whole package from a cut or
// damaged one before it does anything else.
//
//   offset  size  field
//   0       16    kSealMarker, found by vynpack in the stub file (exactly once)
//   16      4     kSealUnsealed (0) in a built stub, kSealSealed (1) once filled in
//   20      4     package length, low 32 bits     (all words little-endian)
//   24      4     package length, high 32 bits
//   28      4     CRC-32 of the package bytes (reflected 0xEDB88320, as zlib's crc32)
// The package is every byte from the package start (behind the stub's image) to the end
// of the file. A stub whose record says unsealed follows the package format unchecked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyn::startup {

inline constexpr size_t kSealSize = 32;
inline constexpr size_t kSealMarkerSize = 16;
inline constexpr uint8_t kSealMarker[kSealMarkerSize] = {
    'V', 'Y', 'N', 'S', 'E', 'A', 'L', 0x1A, 0x8E, 0x3F, 0x52, 0xC1, 0x07, 0xD4, 0x69, 0xB0};
inline constexpr uint32_t kSealUnsealed = 0;
inline constexpr uint32_t kSealSealed = 1;

inline constexpr size_t kSealStateOffset = 16;
inline constexpr size_t kSealLengthOffset = 20;
inline constexpr size_t kSealChecksumOffset = 28;

// Continues a CRC-32 over `count` more bytes; start from 0.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t count);

}  // namespace vyn::startup
