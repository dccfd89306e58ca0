// The seal record seen from vynpack: found in a stub's image by its marker, filled in when
// a package is put behind the stub, and read back to check an installer. The layout and
// the CRC-32 are the installer's own (platform/common/seal.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

// The largest installer a seal can vouch for (a DOS file's length is a 32-bit word).
inline constexpr uint64_t kMaxSealedLength = 0xFFFFFFFFu;

struct SealFields {
  uint32_t state = 0;
  uint64_t length = 0;
  uint32_t crc = 0;
};

// Offsets of every whole record (marker and fields) in the first `size` bytes.
std::vector<size_t> FindSealRecords(const uint8_t* bytes, size_t size);

// The record of a whole-file seal, which stands in the file's first kSealWindow bytes: the
// one marker there or, when none is whole, the one that differs from it in a byte or two
// (a damaged marker still names the seal it belongs to). Empty when there is none.
std::optional<size_t> FindFrontRecord(const uint8_t* bytes, size_t size);

SealFields ReadSealFields(const uint8_t* record);
// The 16 bytes behind the marker: state whole file sealed, its length and its CRC-32.
std::vector<uint8_t> SealedFieldBytes(uint64_t length, uint32_t crc);

// Why a stub whose image holds `records` whole records cannot be sealed; empty when it can.
std::optional<std::string> UnsealableReason(size_t records);

// "0x1234ABCD".
std::string HexCrc(uint32_t crc);

}  // namespace vyn::pack
