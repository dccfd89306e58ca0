// SealStub: the record's words written little-endian over the stub's copy.
#include "seal_fixture.h"

#include "startup/seal.h"

namespace vyn::testing {

bool SealStub(std::string& stub, const std::vector<uint8_t>& package) {
  const std::string marker(reinterpret_cast<const char*>(startup::kSealMarker),
                           startup::kSealMarkerSize);
  const size_t at = stub.find(marker);
  if (at == std::string::npos || stub.find(marker, at + 1) != std::string::npos ||
      at + startup::kSealSize > stub.size()) {
    return false;
  }
  auto put = [&](size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) stub[at + offset + i] = static_cast<char>(value >> (8 * i));
  };
  const uint64_t length = package.size();
  put(startup::kSealStateOffset, startup::kSealSealed);
  put(startup::kSealLengthOffset, static_cast<uint32_t>(length));
  put(startup::kSealLengthOffset + 4, static_cast<uint32_t>(length >> 32));
  put(startup::kSealChecksumOffset, startup::Crc32(0, package.data(), package.size()));
  return true;
}

}  // namespace vyn::testing
