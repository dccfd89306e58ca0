// SealStub: the record's fields written little-endian over the stub's copy, the CRC-32
// taken over the stub with those fields as zero, then the package.
#include "seal_fixture.h"

#include "startup/seal.h"

namespace vyn::testing {

std::optional<size_t> FindSealRecord(const std::string& bytes) {
  const std::string marker(reinterpret_cast<const char*>(startup::kSealMarker),
                           startup::kSealMarkerSize);
  const size_t at = bytes.find(marker);
  if (at == std::string::npos || bytes.find(marker, at + 1) != std::string::npos ||
      at + startup::kSealSize > bytes.size()) {
    return std::nullopt;
  }
  return at;
}

void PutSealWord(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

bool SealStub(std::string& stub, const std::vector<uint8_t>& package) {
  const std::optional<size_t> at = FindSealRecord(stub);
  if (!at) return false;
  for (size_t i = 0; i < startup::kSealFieldsSize; ++i)
    stub[*at + startup::kSealFieldsOffset + i] = 0;
  const uint32_t crc =
      startup::Crc32(startup::Crc32(0, stub.data(), stub.size()), package.data(), package.size());
  PutSealWord(stub, *at + startup::kSealStateOffset, startup::kSealWholeFile, 4);
  PutSealWord(stub, *at + startup::kSealLengthOffset, stub.size() + package.size(), 8);
  PutSealWord(stub, *at + startup::kSealChecksumOffset, crc, 4);
  return true;
}

}  // namespace vyn::testing
