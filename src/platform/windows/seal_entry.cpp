// The first part of the Windows installer: before the static constructors or anything
// else of the image runs, its entry checks the whole file against the seal record
// (platform/common/seal.h), which the build places at the front of the code section, within the
// file's first bytes. Nothing here writes a global or calls outside this file but
// KERNEL32; the CRC table and the read buffer are on the stack. The record's file offset
// comes from the loaded image's own section table. A cut or a changed byte anywhere in
// the file is named, exit 255.
#include "platform/windows/seal_entry.h"

#include <cstddef>
#include <cstdint>

#include "platform/common/seal.h"
#include "platform/common/seal_texts.h"
#include "platform/windows/kernel32.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vyn::platform {
namespace {

using startup::kSealSize;

struct SealImage {
  uint8_t bytes[kSealSize];
};

constexpr SealImage MakeUnsealedRecord() {
  SealImage image{};
  for (size_t i = 0; i < startup::kSealMarkerSize; ++i) image.bytes[i] = startup::kSealMarker[i];
  return image;
}

// In the code section's first input section (".text$0" sorts before every function's
// ".text$_Z...").
__attribute__((used, section(".text$0vyn_seal"))) volatile const SealImage g_seal =
    MakeUnsealedRecord();

constexpr DWORD kChunk = 16384;

uint64_t Field(size_t offset, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint64_t{g_seal.bytes[offset + i]} << (8 * i);
  return value;
}

struct Text {
  char bytes[160];
  DWORD size;
};

void Append(Text& t, const char* piece) {
  for (; *piece && t.size < sizeof t.bytes; ++piece) t.bytes[t.size++] = *piece;
}

void AppendNumber(Text& t, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0 && t.size < sizeof t.bytes) t.bytes[t.size++] = digits[--n];
}

[[noreturn]] void Emit(const Text& t) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), t.bytes, t.size, &written, nullptr);
  ExitProcess(255);
}

[[noreturn]] void Fail(const char* message) {
  Text t;
  t.size = 0;
  Append(t, message);
  Emit(t);
}

[[noreturn]] void Incomplete(uint64_t present, uint64_t sealed) {
  Text t;
  t.size = 0;
  Append(t, VYN_TEXT_INCOMPLETE);
  AppendNumber(t, present);
  Append(t, VYN_TEXT_INCOMPLETE_OF);
  AppendNumber(t, sealed);
  Append(t, VYN_TEXT_INCOMPLETE_END);
  Emit(t);
}

// The file offset of the record's fields, through the section that holds them.
uint64_t FieldsOffset() {
  const auto* base = reinterpret_cast<const uint8_t*>(&__ImageBase);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  const uintptr_t rva = reinterpret_cast<uintptr_t>(&g_seal) + startup::kSealFieldsOffset -
                        reinterpret_cast<uintptr_t>(base);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const uintptr_t into = rva - section->VirtualAddress;
    if (into < section->SizeOfRawData) return section->PointerToRawData + into;
  }
  Fail(VYN_TEXT_CHECKSUM_DIFFERS);
}

HANDLE OpenOwnFile() {
  char path[4096];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  HANDLE file = INVALID_HANDLE_VALUE;
  if (length > 0 && length < sizeof path) {
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) Fail(VYN_TEXT_CANT_OPEN_PACKAGE);
  return file;
}

// The CRC-32 of the first `length` bytes of `file` with the record's fields (at `fields`)
// counted as zero; `length` becomes the number of bytes that could be read.
uint32_t FileCrc32(HANDLE file, uint64_t& length, uint64_t fields) {
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  uint8_t buffer[kChunk];
  uint32_t crc = ~0u;
  uint64_t done = 0;
  while (done < length) {
    const DWORD want = length - done < kChunk ? static_cast<DWORD>(length - done) : kChunk;
    DWORD n = 0;
    if (!ReadFile(file, buffer, want, &n, nullptr) || n == 0) break;
    for (DWORD i = 0; i < n; ++i) {
      const uint64_t at = done + i;
      const uint8_t byte = at - fields < startup::kSealFieldsSize ? 0 : buffer[i];
      crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    done += n;
  }
  length = done;
  return ~crc;
}

// The `count` bytes (1 to kMostPadding) behind the sealed length are all Ctrl-Z padding;
// the file is read from its start again afterwards.
bool OnlyPadding(HANDLE file, uint64_t sealed, uint64_t count) {
  uint8_t tail[startup::kMostPadding];
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(sealed);
  DWORD n = 0;
  const bool read = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    ReadFile(file, tail, static_cast<DWORD>(count), &n, nullptr) && n == count;
  at.QuadPart = 0;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !read) return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (tail[i] != startup::kPaddingByte) return false;
  }
  return true;
}

}  // namespace

uint64_t SealedLength() {
  return Field(startup::kSealStateOffset, 4) == startup::kSealWholeFile
             ? Field(startup::kSealLengthOffset, 8)
             : ~uint64_t{0};
}

void CheckSeal() {
  using namespace startup;
  const uint64_t state = Field(kSealStateOffset, 4);
  if (state == kSealUnsealed) return;
  if (state != kSealWholeFile) Fail(VYN_TEXT_SEAL_DAMAGED);
  const uint64_t sealed = Field(kSealLengthOffset, 8);
  HANDLE file = OpenOwnFile();
  LARGE_INTEGER size;
  const uint64_t present = GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  const bool padded = present > sealed && present - sealed <= kMostPadding &&
                      OnlyPadding(file, sealed, present - sealed);
  if (present != sealed && !padded) Incomplete(present, sealed);
  uint64_t read = sealed;
  const uint32_t crc = FileCrc32(file, read, FieldsOffset());
  // The length was there a moment ago: a read that fails or ends early is no damage.
  if (read != sealed) Fail(VYN_TEXT_PACKAGE_READ_FAILED);
  if (crc != Field(kSealChecksumOffset, 4)) Fail(VYN_TEXT_CHECKSUM_DIFFERS);
  CloseHandle(file);
}

}  // namespace vyn::platform
