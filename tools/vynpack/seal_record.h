// The seal record seen from vynpack: found in a stub's image by its marker, filled in when
// a package is put behind the stub, and read back to check an installer. The layout and
// the CRC-32 are the installer's own (startup/seal.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

// The largest package a seal can vouch for.
inline constexpr uint64_t kMaxSealedLength = 0xFFFFFFFFu;

struct SealFields {
  uint32_t state = 0;
  uint64_t length = 0;
  uint32_t crc = 0;
};

// Offsets of every whole record (marker and fields) in the first `size` bytes.
std::vector<size_t> FindSealRecords(const uint8_t* bytes, size_t size);

SealFields ReadSealFields(const uint8_t* record);
// The 16 bytes behind the marker: state sealed, the length and the CRC-32.
std::vector<uint8_t> SealedFieldBytes(uint64_t length, uint32_t crc);

// Why a stub whose image holds `records` whole records cannot be sealed; empty when it can.
std::optional<std::string> UnsealableReason(size_t records);

// "0x1234ABCD".
std::string HexCrc(uint32_t crc);

}  // namespace vyn::pack
