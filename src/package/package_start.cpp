// Package start of MZ, PE and ELF files, read through a bounded reader so that a damaged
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

uint64_t Little(const uint8_t* p, int width) {
  return ElfFields{false}.Get(p, width);
}

constexpr uint64_t kPeMostSections = 96;  // what the Windows loader accepts
constexpr uint64_t kPeSectionHeaderSize = 40;
constexpr uint64_t kPeMostDebugEntries = 64;
constexpr uint64_t kPeDebugEntrySize = 28;
constexpr unsigned kPeCertificateDirectory = 4;
constexpr unsigned kPeDebugDirectory = 6;

// Where the RVA lies in the file: in the raw data of the section that holds it, or nowhere.
template <class Source>
bool PeFileOffset(const Source& source, uint64_t sections, uint64_t count, uint64_t rva,
                  uint64_t& offset) {
  uint8_t entry[kPeSectionHeaderSize];
  for (uint64_t i = 0; i < count; ++i) {
    if (!source.Read(sections + i * kPeSectionHeaderSize, entry, sizeof entry)) return false;
    const uint64_t start = Little(entry + 12, 4), raw_size = Little(entry + 16, 4);
    if (rva - start < raw_size) {
      offset = Little(entry + 20, 4) + (rva - start);
      return true;
    }
  }
  return false;
}

// The end of the debug data the debug directory (at `rva`, `size` bytes) names.
template <class Source>
uint64_t PeDebugEnd(const Source& source, uint64_t sections, uint64_t count, uint64_t rva,
                    uint64_t size) {
  uint64_t table = 0, end = 0;
  if (size == 0 || !PeFileOffset(source, sections, count, rva, table)) return 0;
  uint8_t entry[kPeDebugEntrySize];
  for (uint64_t i = 0; i < size / kPeDebugEntrySize && i < kPeMostDebugEntries; ++i) {
    if (!source.Read(table + i * kPeDebugEntrySize, entry, sizeof entry)) break;
    const uint64_t data_size = Little(entry + 16, 4), data_offset = Little(entry + 24, 4);
    if (data_offset != 0) end = std::max(end, data_offset + data_size);
  }
  return end;
}

// A PE image: the largest end of its headers, its sections' file data, its certificate
// table (a file offset in its data directory) and its debug data. `nt` is the offset of
// "PE\0\0"; the COFF header follows it, then the optional header, then the sections.
//   COFF      +6 sections (2), +20 optional header size (2)
//   optional  +0 magic (0x10B PE32, 0x20B PE32+), +60 header size (4), +92 / +108 the
//             number of data directories (4), then the directories, 8 bytes each
//   section   +16 raw size (4), +20 raw offset (4); +12 its RVA
template <class Source>
uint64_t PeImageEnd(const Source& source, uint64_t nt) {
  uint8_t coff[24];
  if (!source.Read(nt, coff, sizeof coff)) return nt;
  const uint64_t count = std::min(Little(coff + 6, 2), kPeMostSections);
  const uint64_t optional_size = Little(coff + 20, 2);
  const uint64_t sections = nt + sizeof coff + optional_size;
  uint8_t optional[240] = {};
  const auto kept = static_cast<size_t>(std::min<uint64_t>(optional_size, sizeof optional));
  if (!source.Read(nt + sizeof coff, optional, kept)) return sections;
  uint64_t end = std::max(sections + count * kPeSectionHeaderSize, Little(optional + 60, 4));
  uint8_t entry[kPeSectionHeaderSize];
  for (uint64_t i = 0;
       i < count && source.Read(sections + i * kPeSectionHeaderSize, entry, sizeof entry); ++i) {
    const uint64_t raw_size = Little(entry + 16, 4);
    if (raw_size != 0) end = std::max(end, Little(entry + 20, 4) + raw_size);
  }
  const bool wide = Little(optional, 2) == 0x20B;
  const uint64_t directories = wide ? 112 : 96;
  const uint64_t directory_count = Little(optional + (wide ? 108 : 92), 4);
  const auto directory = [&](unsigned index, uint64_t& at, uint64_t& size) {
    const uint64_t offset = directories + 8 * uint64_t{index};
    if (index >= directory_count || offset + 8 > kept) return false;
    at = Little(optional + offset, 4);
    size = Little(optional + offset + 4, 4);
    return true;
  };
  uint64_t at = 0, size = 0;
  if (directory(kPeCertificateDirectory, at, size) && at != 0) end = std::max(end, at + size);
  if (directory(kPeDebugDirectory, at, size))
    end = std::max(end, PeDebugEnd(source, sections, count, at, size));
  return end;
}

// The offset of a PE header behind an MZ header, or 0 when there is none.
template <class Source>
uint64_t PeHeaderOffset(const Source& source) {
  uint8_t field[4], signature[4];
  if (!source.Read(0x3C, field, sizeof field)) return 0;
  const uint64_t nt = Little(field, 4);
  if (nt < 0x40 || !source.Read(nt, signature, sizeof signature)) return 0;
  return memcmp(signature, "PE\0\0", 4) == 0 ? nt : 0;
}

template <class Source>
uint64_t PackageStart(const Source& source) {
  uint8_t header[64] = {};
  if (!source.Read(0, header, 6)) return 0;  // too short to be an executable
  if (header[0] == 'M' && header[1] == 'Z') {
    if (const uint64_t nt = PeHeaderOffset(source)) return PeImageEnd(source, nt);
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

bool HasPeHeaderInMemory(const uint8_t* bytes, size_t size) {
  return size >= 2 && bytes[0] == 'M' && bytes[1] == 'Z' &&
         PeHeaderOffset(MemorySource{bytes, size}) != 0;
}

}  // namespace vyn::startup
