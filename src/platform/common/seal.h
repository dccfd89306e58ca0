// The seal: a fixed record in the stub's own image that vynpack fills in when it puts a
// package behind the stub, so that the installer can tell a whole file from a cut or
// damaged one before it uses any byte of it beyond the checker that reads the record.
//
//   offset  size  field                                         (all words little-endian)
//   0       16    kSealMarker, found by vynpack in the stub file (exactly once)
//   16      4     state: kSealUnsealed (0) in a built stub; kSealWholeFile ("FILE") once
//                 sealed; kSealPackageOnly (1) in installers sealed by older vynpack
//   20      8     the length sealed, low word first: the whole file's (kSealWholeFile) or
//                 the package's (kSealPackageOnly)
//   28      4     CRC-32 (reflected 0xEDB88320, as zlib's crc32): of the whole file with the
//                 record's 16 field bytes (state, length, CRC) counted as zero
//                 (kSealWholeFile), or of the package bytes (kSealPackageOnly)
// The package is every byte from the package start (behind the stub's image) to the end
// of the file. Only state 0 is unsealed; any state but kSealWholeFile is damage to the
// installer (kSealPackageOnly is understood by vynpack alone). "FILE" is 12 bits from 0
// and 13 from 1, so no single flipped bit makes a sealed installer look unsealed or old.
// The installer checks the record with code in the first part of its own image (the
// platform's seal checker), before anything else of the image is used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyn::startup {

inline constexpr size_t kSealSize = 32;
inline constexpr size_t kSealMarkerSize = 16;
inline constexpr uint8_t kSealMarker[kSealMarkerSize] = {
    'V', 'Y', 'N', 'S', 'E', 'A', 'L', 0x1A, 0x8E, 0x3F, 0x52, 0xC1, 0x07, 0xD4, 0x69, 0xB0};
inline constexpr uint32_t kSealUnsealed = 0;
inline constexpr uint32_t kSealPackageOnly = 1;
inline constexpr uint32_t kSealWholeFile = 0x454C4946;  // "FILE" in the file's byte order

inline constexpr size_t kSealStateOffset = 16;
inline constexpr size_t kSealLengthOffset = 20;
inline constexpr size_t kSealChecksumOffset = 28;
// The bytes a whole-file CRC-32 counts as zero: state, length and CRC.
inline constexpr size_t kSealFieldsOffset = kSealStateOffset;
inline constexpr size_t kSealFieldsSize = kSealSize - kSealFieldsOffset;
// The record of a whole-file seal lies within the file's first bytes, beside the checker.
inline constexpr size_t kSealWindow = 4096;

// What an XMODEM download leaves behind a file: up to 127 bytes of Ctrl-Z (1Ah) after its
// last 128-byte block. A sealed installer followed by 1 to kMostPadding such bytes is
// whole; any other byte behind the sealed length, or more of them, is damage.
inline constexpr uint8_t kPaddingByte = 0x1A;
inline constexpr size_t kMostPadding = 127;

// Continues a CRC-32 over `count` more bytes; start from 0.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t count);

}  // namespace vyn::startup
