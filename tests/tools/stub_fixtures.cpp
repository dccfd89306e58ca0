// The fixtures' bytes, laid out by hand as the ELF and MZ headers define them.
#include "stub_fixtures.h"

#include "platform/common/seal.h"

namespace vyn::testing {
namespace {

// Lays out ELF and MZ images field by field in little-endian order, plants seal markers in them,
// and reads a record's fields and checksums back from a finished installer. The builders size the
// string first and write into it afterwards, so an image has to be long enough for its headers and
// for the records from kFixtureRecordOffset on.
void Put(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

uint64_t Get(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  // The cast through uint8_t keeps a byte above 0x7F from sign-extending over the higher bytes.
  for (int i = 0; i < width; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

// Records stand back to back, kSealSize apart; a count of 0 leaves the stub without a marker.
void PutRecords(std::string& image, int records) {
  for (int r = 0; r < records; ++r) {
    const size_t at = kFixtureRecordOffset + r * startup::kSealSize;
    for (size_t i = 0; i < startup::kSealMarkerSize; ++i)
      image[at + i] = static_cast<char>(startup::kSealMarker[i]);
  }
}

}  // namespace

std::string ElfStub(int records, size_t image) {
  std::string bytes(image, '\0');
  bytes.replace(0, 4,
                "\x7F"
                "ELF");
  bytes[4] = 2;  // 64-bit
  bytes[5] = 1;  // little-endian
  bytes[6] = 1;
  Put(bytes, 16, 2, 2);           // executable
  Put(bytes, 32, 64, 8);          // program headers at 64
  Put(bytes, 52, 64, 2);          // header size
  Put(bytes, 54, 56, 2);          // program header size
  Put(bytes, 56, 1, 2);           // one program header
  Put(bytes, 64, 1, 4);           // PT_LOAD
  Put(bytes, 64 + 8, 0, 8);       // from offset 0
  Put(bytes, 64 + 32, image, 8);  // image bytes of file data
  PutRecords(bytes, records);
  return bytes;
}

std::string MzStub(int records, size_t image) {
  std::string bytes(image, '\x90');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // MZ counts 512-byte pages and the bytes used in the last one: 600 gives 88 here and 2 pages
  // below, 512 + 88.
  Put(bytes, 2, image % 512, 2);
  Put(bytes, 4, (image + 511) / 512, 2);
  for (size_t i = 6; i < 64; ++i) bytes[i] = 0;
  PutRecords(bytes, records);
  return bytes;
}

SealSeen SealAt(const std::string& installer, size_t offset) {
  return {static_cast<uint32_t>(Get(installer, offset + startup::kSealStateOffset, 4)),
          Get(installer, offset + startup::kSealLengthOffset, 8),
          static_cast<uint32_t>(Get(installer, offset + startup::kSealChecksumOffset, 4))};
}

uint32_t Crc32Of(const std::string& bytes) {
  return startup::Crc32(0, bytes.data(), bytes.size());
}

uint32_t SealedCrc32Of(std::string bytes, size_t record) {
  // The stored checksum cannot cover itself; the by-value parameter leaves the caller's bytes as
  // they were.
  bytes.replace(record + startup::kSealFieldsOffset, startup::kSealFieldsSize,
                startup::kSealFieldsSize, '\0');
  return Crc32Of(bytes);
}

}  // namespace vyn::testing
