// The fields PeImage writes, by offset from the PE header at 0x80:
//   +0 "PE\0\0"  +6 sections  +20 optional header size (240, PE32+)
//   +24 optional header: +0 magic 0x20B, +60 SizeOfHeaders, +108 16 data directories,
//       +112 + 8 * 4 certificate table (file offset, size), + 8 * 6 debug directory (RVA, size)
//   +264 section headers, 40 bytes each: +12 RVA, +16 raw size, +20 raw offset
// The debug directory, when there is debug data, stands in the first section's data.
#include "pe_image.h"

#include "platform/common/seal.h"

namespace vyn::testing {
namespace {

constexpr size_t kPe = 0x80;
constexpr size_t kOptional = kPe + 24;
constexpr size_t kSections = kOptional + 240;
constexpr size_t kRecords = 0x300;

void Put(std::string& bytes, size_t at, size_t value, int width) {
  for (int i = 0; i < width && at + i < bytes.size(); ++i)
    bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string PeImage(const PeLayout& layout, int records) {
  std::string bytes(layout.file_size, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put(bytes, 2, kPeDosImageEnd, 2);  // 128 bytes in the last and only page
  Put(bytes, 4, 1, 2);
  Put(bytes, 0x3C, kPe, 4);
  bytes.replace(kPe, 4, std::string("PE\0\0", 4));
  Put(bytes, kPe + 4, 0x8664, 2);
  const size_t count = layout.section_count ? layout.section_count : layout.sections.size();
  Put(bytes, kPe + 6, count, 2);
  Put(bytes, kPe + 20, 240, 2);
  Put(bytes, kOptional, 0x20B, 2);
  Put(bytes, kOptional + 60, layout.header_size, 4);
  Put(bytes, kOptional + 108, 16, 4);
  Put(bytes, kOptional + 112 + 8 * 4, layout.certificate_offset, 4);
  Put(bytes, kOptional + 112 + 8 * 4 + 4, layout.certificate_size, 4);
  for (size_t i = 0; i < layout.sections.size(); ++i) {
    const size_t header = kSections + 40 * i;
    Put(bytes, header + 12, 0x1000 * (i + 1), 4);
    Put(bytes, header + 16, layout.sections[i].second, 4);
    Put(bytes, header + 20, layout.sections[i].first, 4);
  }
  if (layout.debug_data_size != 0 && !layout.sections.empty()) {
    Put(bytes, kOptional + 112 + 8 * 6, 0x1000, 4);  // the first section's start
    Put(bytes, kOptional + 112 + 8 * 6 + 4, 28, 4);
    const size_t entry = layout.sections[0].first;
    Put(bytes, entry + 16, layout.debug_data_size, 4);
    Put(bytes, entry + 24, layout.debug_data_offset, 4);
  }
  for (int r = 0; r < records; ++r) {
    for (size_t i = 0; i < startup::kSealMarkerSize; ++i)
      bytes[kRecords + r * startup::kSealSize + i] = static_cast<char>(startup::kSealMarker[i]);
  }
  return bytes;
}

}  // namespace vyn::testing
