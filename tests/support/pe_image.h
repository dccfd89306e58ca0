// Small PE images laid out by hand, as the PE format defines them: an MZ header whose word
// at 0x3C points at the PE header, a small DOS program's page count that ends long before
// the image, the PE32+ optional header with its data directories, and section headers.
// They cannot run; they show where a PE image ends and where the package goes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vyn::testing {

struct PeLayout {
  size_t file_size = 0x1000;
  size_t header_size = 0x400;                            // the optional header's SizeOfHeaders
  std::vector<std::pair<size_t, size_t>> sections = {};  // raw offset and raw size of each
  size_t certificate_offset = 0, certificate_size = 0;   // a file offset, as PE keeps it
  size_t debug_data_offset = 0, debug_data_size = 0;     // one debug entry's data, when given
  size_t section_count = 0;  // the COFF header's count; the number of `sections` when 0
};

// The DOS program in front ends at byte 128 (one page of 128 bytes).
inline constexpr size_t kPeDosImageEnd = 128;

// The image, `records` seal records (unsealed) from offset 0x300 in it (inside the headers).
std::string PeImage(const PeLayout& layout, int records = 0);

}  // namespace vyn::testing
