// The stub's own seal record and its check. The record is initialised with the marker
// and "unsealed"; vynpack rewrites the state, length and CRC in its copy of the stub, so
// the record is read through volatile bytes, never folded into constants at build time.
#include "startup/seal_check.h"

#include "startup/messages.h"
#include "startup/program_end.h"
#include "startup/seal.h"

namespace vyn::startup {
namespace {

struct SealImage {
  uint8_t bytes[kSealSize];
};

constexpr SealImage MakeUnsealedRecord() {
  SealImage image{};
  for (size_t i = 0; i < kSealMarkerSize; ++i) image.bytes[i] = kSealMarker[i];
  return image;
}

__attribute__((used)) volatile const SealImage g_seal = MakeUnsealedRecord();

uint32_t SealWord(size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(g_seal.bytes[offset + i]) << (8 * i);
  return value;
}

// The CRC-32 of everything from the current position to the end of the file.
uint32_t ChecksumToEnd(platform::ReadOnlyFile& file, uint8_t* scratch, size_t size) {
  uint32_t crc = 0;
  for (;;) {
    const size_t n = platform::ReadSome(file, scratch, size);
    if (n == 0) return crc;
    crc = Crc32(crc, scratch, n);
  }
}

}  // namespace

void CheckSeal(platform::ReadOnlyFile& file, uint64_t start, uint8_t* scratch, size_t size) {
  if (SealWord(kSealStateOffset) != kSealSealed) return;
  const uint64_t length =
      SealWord(kSealLengthOffset) | static_cast<uint64_t>(SealWord(kSealLengthOffset + 4)) << 32;
  uint64_t present = 0;
  if (!platform::FileLength(file, present) || present != start + length) {
    FatalMessage(text::kInstallerIncomplete, static_cast<unsigned long>(present),
                 static_cast<unsigned long>(start + length));
  }
  if (!platform::SeekTo(file, start) ||
      ChecksumToEnd(file, scratch, size) != SealWord(kSealChecksumOffset)) {
    FatalMessage("%s", text::kInstallerDamaged);
  }
}

}  // namespace vyn::startup
