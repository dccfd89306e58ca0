// SealStub: the record's fields written little-endian over the stub's copy, the CRC-32
// taken over the stub with those fields as zero, then the package.
#include "seal_fixture.h"

#include "platform/common/seal.h"

namespace vyn::testing {

// Callers write into the record without checking bounds, so a marker too near the end to leave
// room for a whole record counts as not found.
std::optional<size_t> FindSealRecord(const std::string& bytes) {
  const std::string marker(reinterpret_cast<const char*>(startup::kSealMarker),
                           startup::kSealMarkerSize);
  const size_t at = bytes.find(marker);
  // The second search starts one byte on, not one marker on, so an overlapping repeat is caught
  // too.
  if (at == std::string::npos || bytes.find(marker, at + 1) != std::string::npos ||
      at + startup::kSealSize > bytes.size()) {
    return std::nullopt;
  }
  return at;
}

// The caller must make sure that `at + width` stays inside `bytes`; `width` is at most 8. For
// example, 0x1234 in four bytes is 34 12 00 00.
void PutSealWord(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

namespace {

// `at()` throws on a file cut short. The cast to `uint8_t` keeps a byte such as 0xFF from being
// sign-extended over the higher bytes.
uint64_t Field(const std::string& bytes, size_t offset, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= uint64_t{static_cast<uint8_t>(bytes.at(offset + i))} << (8 * i);
  return value;
}

}  // namespace

size_t ElfFirstPartEnd(const std::string& elf) {
  // These are offsets in the 64-bit ELF header: entry address, program header table, then its
  // entry size and count.
  const uint64_t entry = Field(elf, 24, 8), phoff = Field(elf, 32, 8);
  const uint64_t phentsize = Field(elf, 54, 2), phnum = Field(elf, 56, 2);
  for (uint64_t i = 0; i < phnum; ++i) {
    const size_t h = phoff + i * phentsize;
    const uint64_t vaddr = Field(elf, h + 16, 8), filesz = Field(elf, h + 32, 8);
    // Type 1 is a loaded segment. The subtraction is unsigned, so an entry below `vaddr` wraps to
    // a huge number and fails the same test. With entry 0x401200, vaddr 0x401000, file size 0x500
    // and file offset 0x1000, 0x200 < 0x500 holds and the result is 0x1500.
    if (Field(elf, h, 4) == 1 && entry - vaddr < filesz) return Field(elf, h + 8, 8) + filesz;
  }
  return 0;
}

bool SealStub(std::string& stub, const std::vector<uint8_t>& package) {
  const std::optional<size_t> at = FindSealRecord(stub);
  if (!at) return false;
  // Clearing comes before the CRC, so sealing an already sealed stub again gives the same
  // checksum.
  for (size_t i = 0; i < startup::kSealFieldsSize; ++i)
    stub[*at + startup::kSealFieldsOffset + i] = 0;
  // The stub's CRC seeds the package's, which equals one CRC over both joined. It must be taken
  // before the fields below are filled in.
  const uint32_t crc =
      startup::Crc32(startup::Crc32(0, stub.data(), stub.size()), package.data(), package.size());
  PutSealWord(stub, *at + startup::kSealStateOffset, startup::kSealWholeFile, 4);
  PutSealWord(stub, *at + startup::kSealLengthOffset, stub.size() + package.size(), 8);
  PutSealWord(stub, *at + startup::kSealChecksumOffset, crc, 4);
  return true;
}

}  // namespace vyn::testing
