// Marker search over the image, and the record's little-endian fields.
#include "shared/seal_record.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/common/seal.h"

namespace vyn::pack {
namespace {

// Finds seal records by their marker and converts their fields from and to little-endian bytes.
// The finders return offsets into the searched bytes; ReadSealFields takes a pointer to the
// record's marker and checks no bounds, so a whole record has to stand there. The top byte is
// widened before its shift because 0x80 or more shifted by 24 would not fit an int.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (uint32_t{p[3]} << 24);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<size_t> FindSealRecords(const uint8_t* bytes, size_t size) {
  using startup::kSealMarker;
  const std::boyer_moore_horspool_searcher searcher(std::begin(kSealMarker), std::end(kSealMarker));
  std::vector<size_t> found;
  const uint8_t* end = bytes + size;
  for (const uint8_t* at = std::search(bytes, end, searcher); at != end;
       at = std::search(at + 1, end, searcher)) {
    // A marker too near the end to have all its fields behind it is left out.
    if (static_cast<size_t>(end - at) >= startup::kSealSize)
      found.push_back(static_cast<size_t>(at - bytes));
  }
  return found;
}

std::optional<size_t> FindFrontRecord(const uint8_t* bytes, size_t size) {
  using startup::kSealMarker;
  const size_t window = std::min(size, startup::kSealWindow);
  const std::vector<size_t> whole = FindSealRecords(bytes, window);
  if (whole.size() == 1) return whole[0];
  // Several whole records are ambiguous, so the search for a damaged marker runs only when there
  // is none.
  if (!whole.empty() || window < startup::kSealSize) return std::nullopt;
  constexpr int kMostChanged = 2;
  std::optional<size_t> found;
  for (size_t at = 0; at + startup::kSealSize <= window; ++at) {
    int changed = 0;
    for (size_t i = 0; i < startup::kSealMarkerSize && changed <= kMostChanged; ++i)
      changed += bytes[at + i] != kSealMarker[i];
    if (changed > kMostChanged) continue;
    // A second near match makes the choice ambiguous, and no record is returned.
    if (found) return std::nullopt;
    found = at;
  }
  return found;
}

SealFields ReadSealFields(const uint8_t* record) {
  SealFields fields;
  fields.state = Get32(record + startup::kSealStateOffset);
  // The length is stored as two 32-bit words, low word first: 2 followed by 1 reads as
  // 0x100000002.
  fields.length = Get32(record + startup::kSealLengthOffset) |
                  uint64_t{Get32(record + startup::kSealLengthOffset + 4)} << 32;
  fields.crc = Get32(record + startup::kSealChecksumOffset);
  return fields;
}

std::vector<uint8_t> SealedFieldBytes(uint64_t length, uint32_t crc) {
  std::vector<uint8_t> out;
  Put32(out, startup::kSealWholeFile);
  Put32(out, static_cast<uint32_t>(length));
  Put32(out, static_cast<uint32_t>(length >> 32));
  Put32(out, crc);
  return out;
}

std::optional<std::string> UnsealableReason(size_t records) {
  // Exactly one record is wanted, since with several it is unclear which one to fill in.
  if (records == 1) return std::nullopt;
  if (records == 0) return "it has no seal record";
  return "its seal marker occurs " + std::to_string(records) + " times";
}

std::string HexCrc(uint32_t crc) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", crc);
  return text;
}

}  // namespace vyn::pack
