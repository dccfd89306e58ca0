// Package start of MZ and ELF files, read through a bounded reader so that a damaged
// header can never make the search read outside the file.
#include "package/package_start.h"

#include <algorithm>
#include <cstring>

namespace vyn::startup {
namespace {

struct FileSource {
  platform::ReadOnlyFile& file;
  bool Read(uint64_t offset, void* out, size_t count) const {
    if (!platform::SeekTo(file, offset)) return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    while (count > 0) {
      const size_t n = platform::ReadSome(file, bytes, count);
      if (n == 0) return false;
      bytes += n;
      count -= n;
    }
    return true;
  }
};

struct MemorySource {
  const uint8_t* bytes;
  size_t size;
  bool Read(uint64_t offset, void* out, size_t count) const {
    if (offset > size || count > size - offset) return false;
    memcpy(out, bytes + offset, count);
    return true;
  }
};

// Little- or big-endian field of an ELF header.
struct ElfFields {
  bool big_endian;
  uint64_t Get(const uint8_t* p, int width) const {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      value |= static_cast<uint64_t>(p[big_endian ? width - 1 - i : i]) << (8 * i);
    }
    return value;
  }
};

constexpr uint32_t kSectionNoBits = 8;

template <class Source>
uint64_t ElfImageEnd(const Source& source, const uint8_t* header) {
  const bool wide = header[4] == 2;
  const ElfFields f{header[5] == 2};
  const int word = wide ? 8 : 4;
  const uint64_t phoff = f.Get(header + (wide ? 32 : 28), word);
  const uint64_t shoff = f.Get(header + (wide ? 40 : 32), word);
  const uint64_t ehsize = f.Get(header + (wide ? 52 : 40), 2);
  const uint64_t phentsize = f.Get(header + (wide ? 54 : 42), 2);
  const uint64_t phnum = f.Get(header + (wide ? 56 : 44), 2);
  const uint64_t shentsize = f.Get(header + (wide ? 58 : 46), 2);
  const uint64_t shnum = f.Get(header + (wide ? 60 : 48), 2);
  uint64_t end = std::max<uint64_t>(ehsize, 0);
  if (phnum) end = std::max(end, phoff + phnum * phentsize);
  if (shnum) end = std::max(end, shoff + shnum * shentsize);
  uint8_t entry[64];
  for (uint64_t i = 0; i < phnum && phentsize >= (wide ? 56u : 32u) && phentsize <= 64; ++i) {
    if (!source.Read(phoff + i * phentsize, entry, static_cast<size_t>(phentsize))) break;
    end =
        std::max(end, f.Get(entry + (wide ? 8 : 4), word) + f.Get(entry + (wide ? 32 : 16), word));
  }
  for (uint64_t i = 0; i < shnum && shentsize >= (wide ? 64u : 40u) && shentsize <= 64; ++i) {
    if (!source.Read(shoff + i * shentsize, entry, static_cast<size_t>(shentsize))) break;
    if (f.Get(entry + 4, 4) == kSectionNoBits) continue;
    end = std::max(end,
                   f.Get(entry + (wide ? 24 : 16), word) + f.Get(entry + (wide ? 32 : 20), word));
  }
  return end;
}

template <class Source>
uint64_t PackageStart(const Source& source) {
  uint8_t header[64] = {};
  if (!source.Read(0, header, 6)) return 0;  // too short to be an executable
  if (header[0] == 'M' && header[1] == 'Z') {
    const unsigned last_page = header[2] | (header[3] << 8);
    const unsigned pages = header[4] | (header[5] << 8);
    if (last_page == 0) return uint64_t{pages} * 512;
    // The page count is a 16-bit word: 0 pages minus one is 65535 pages.
    return uint64_t{(pages + 0xFFFFu) & 0xFFFFu} * 512 + last_page;
  }
  if (source.Read(0, header, sizeof header) &&
      memcmp(header,
             "\x7f"
             "ELF",
             4) == 0 &&
      (header[4] == 1 || header[4] == 2)) {
    return ElfImageEnd(source, header);
  }
  return 0;
}

}  // namespace

uint64_t FindPackageStart(platform::ReadOnlyFile& file) {
  return PackageStart(FileSource{file});
}

uint64_t FindPackageStartInMemory(const uint8_t* bytes, size_t size) {
  return PackageStart(MemorySource{bytes, size});
}

}  // namespace vyn::startup
