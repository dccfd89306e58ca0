// Package start of MZ, PE and ELF files, read through a bounded reader so that a damaged
// header can never make the search read outside the file.
#include "package/package_start.h"

#include <algorithm>
#include <cstring>

#include "platform/memory_model.h"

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

// PE fields are little-endian words of 16 or 32 bits, and so are the offsets and sizes in
// them: the arithmetic stays in 32 bits (a sum past 4 GB stops there), which keeps the
// real-mode stub small.
uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t Le16(const uint8_t* p) {
  return p[0] | p[1] << 8;
}

uint32_t EndOf(uint32_t offset, uint32_t size) {
  return size > 0xFFFFFFFFu - offset ? 0xFFFFFFFFu : offset + size;
}

constexpr uint32_t kPeMostSections = 96;  // what the Windows loader accepts
constexpr uint32_t kPeSectionHeaderSize = 40;
constexpr uint32_t kPeMostDebugEntries = 64;
constexpr uint32_t kPeDebugEntrySize = 28;
constexpr uint32_t kPeCertificateDirectory = 4;
constexpr uint32_t kPeDebugDirectory = 6;

// The section headers, read one at a time.
struct PeSections {
  uint32_t at, count;
};

// Where the RVA lies in the file: in the raw data of the section that holds it, or 0.
template <class Source>
uint32_t PeFileOffset(const Source& source, PeSections sections, uint32_t rva) {
  uint8_t entry[kPeSectionHeaderSize];
  for (uint32_t i = 0; i < sections.count; ++i) {
    if (!source.Read(sections.at + i * kPeSectionHeaderSize, entry, sizeof entry)) return 0;
    const uint32_t into = rva - Le32(entry + 12);
    if (into < Le32(entry + 16)) return EndOf(Le32(entry + 20), into);
  }
  return 0;
}

// The end of the debug data the debug directory (at `rva`, `size` bytes) names:
//   entry (28 bytes)  +16 data size (4), +24 data offset in the file (4; 0: not in it)
template <class Source>
uint32_t PeDebugEnd(const Source& source, PeSections sections, uint32_t rva, uint32_t size) {
  const uint32_t table = size == 0 ? 0 : PeFileOffset(source, sections, rva);
  uint32_t end = 0;
  uint8_t entry[kPeDebugEntrySize];
  for (uint32_t i = 0; table != 0 && i < size / kPeDebugEntrySize && i < kPeMostDebugEntries; ++i) {
    if (!source.Read(table + i * kPeDebugEntrySize, entry, sizeof entry)) break;
    if (Le32(entry + 24) != 0) end = std::max(end, EndOf(Le32(entry + 24), Le32(entry + 16)));
  }
  return end;
}

// A PE image: the largest end of its headers, its sections' file data, its certificate
// table (a file offset in its data directory) and its debug data. `nt` is the offset of
// "PE\0\0"; the COFF header follows it, then the optional header, then the sections.
//   COFF      +6 sections (2), +20 optional header size (2)
//   optional  +0 magic (0x10B PE32, 0x20B PE32+), +60 header size (4), +92 / +108 the
//             number of data directories (4), then the directories, 8 bytes each
//   section   +12 its RVA (4), +16 raw size (4), +20 raw offset (4)
template <class Source>
uint64_t PeImageEnd(const Source& source, uint32_t nt) {
  uint8_t coff[24];
  if (!source.Read(nt, coff, sizeof coff)) return nt;
  const uint32_t optional_size = Le16(coff + 20);
  const PeSections sections{nt + 24 + optional_size, std::min(Le16(coff + 6), kPeMostSections)};
  uint8_t optional[240] = {};
  const uint32_t kept = std::min<uint32_t>(optional_size, sizeof optional);
  if (!source.Read(nt + 24, optional, kept)) return sections.at;
  uint32_t end = std::max(sections.at + sections.count * kPeSectionHeaderSize, Le32(optional + 60));
  uint8_t entry[kPeSectionHeaderSize];
  for (uint32_t i = 0; i < sections.count; ++i) {
    if (!source.Read(sections.at + i * kPeSectionHeaderSize, entry, sizeof entry)) break;
    if (Le32(entry + 16) != 0) end = std::max(end, EndOf(Le32(entry + 20), Le32(entry + 16)));
  }
  const bool wide = Le16(optional) == 0x20B;
  const uint32_t directories = wide ? 112 : 96;
  const uint32_t directory_count = Le32(optional + (wide ? 108 : 92));
  const uint8_t* certificate = optional + directories + 8 * kPeCertificateDirectory;
  const uint8_t* debug = optional + directories + 8 * kPeDebugDirectory;
  if (kPeCertificateDirectory < directory_count && certificate + 8 <= optional + kept &&
      Le32(certificate) != 0) {
    end = std::max(end, EndOf(Le32(certificate), Le32(certificate + 4)));
  }
  if (kPeDebugDirectory < directory_count && debug + 8 <= optional + kept)
    end = std::max(end, PeDebugEnd(source, sections, Le32(debug), Le32(debug + 4)));
  return end;
}

// The offset of a PE header behind an MZ header, or 0 when there is none.
template <class Source>
uint32_t PeHeaderOffset(const Source& source) {
  uint8_t field[4], signature[4];
  if (!source.Read(0x3C, field, sizeof field)) return 0;
  const uint32_t nt = Le32(field);
  if (nt < 0x40 || !source.Read(nt, signature, sizeof signature)) return 0;
  return memcmp(signature, "PE\0\0", 4) == 0 ? nt : 0;
}

// MzOnly: the file can only be a DOS MZ program (a stub reading its own file on DOS), and
// the PE and ELF rules are left out.
template <bool MzOnly, class Source>
uint64_t PackageStart(const Source& source) {
  uint8_t header[64] = {};
  if (!source.Read(0, header, 6)) return 0;  // too short to be an executable
  if (header[0] == 'M' && header[1] == 'Z') {
    if constexpr (!MzOnly) {
      if (const uint32_t nt = PeHeaderOffset(source)) return PeImageEnd(source, nt);
    }
    const unsigned last_page = header[2] | (header[3] << 8);
    const unsigned pages = header[4] | (header[5] << 8);
    if (last_page == 0) return uint64_t{pages} * 512;
    // The page count is a 16-bit word: 0 pages minus one is 65535 pages.
    return uint64_t{(pages + 0xFFFFu) & 0xFFFFu} * 512 + last_page;
  }
  if constexpr (!MzOnly) {
    if (source.Read(0, header, sizeof header) &&
        memcmp(header,
               "\x7f"
               "ELF",
               4) == 0 &&
        (header[4] == 1 || header[4] == 2)) {
      return ElfImageEnd(source, header);
    }
  }
  return 0;
}

}  // namespace

uint64_t FindPackageStart(platform::ReadOnlyFile& file) {
  return PackageStart<kOwnFileIsMzProgram>(FileSource{file});
}

uint64_t FindPackageStartInMemory(const uint8_t* bytes, size_t size, bool mz_program) {
  const MemorySource source{bytes, size};
  return mz_program ? PackageStart<true>(source) : PackageStart<false>(source);
}

bool HasPeHeaderInMemory(const uint8_t* bytes, size_t size) {
  return size >= 2 && bytes[0] == 'M' && bytes[1] == 'Z' &&
         PeHeaderOffset(MemorySource{bytes, size}) != 0;
}

}  // namespace vyn::startup
