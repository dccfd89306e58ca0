// Small stub fixtures for vynpack: an ELF and an MZ image that vynpack reads as stubs,
// with or without the seal record in them, and the record's fields read back from a
// built installer. They cannot run; they show where the package goes and how it is sealed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vyn::testing {

inline constexpr size_t kFixtureRecordOffset = 128;

// An ELF64 header and one program header whose file data covers `image` bytes, holding
// `records` seal records (unsealed) from kFixtureRecordOffset on.
std::string ElfStub(int records, size_t image = 256);
// An MZ header claiming `image` bytes, the records as above.
std::string MzStub(int records, size_t image = 600);

struct SealSeen {
  uint32_t state = 0;
  uint64_t length = 0;
  uint32_t crc = 0;
};
SealSeen SealAt(const std::string& installer, size_t offset = kFixtureRecordOffset);

uint32_t Crc32Of(const std::string& bytes);
// The CRC-32 a whole-file seal takes: `bytes` with the fields of the record at `record`
// counted as zero.
uint32_t SealedCrc32Of(std::string bytes, size_t record = kFixtureRecordOffset);

}  // namespace vyn::testing
