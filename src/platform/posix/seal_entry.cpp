// The first part of the Linux installer: its ELF entry point checks the whole file against
// the seal record beside it (platform/common/seal.h) and only then jumps to the C
// runtime's start.
// stub.ld puts everything of this file into the image's first page, which is there
// whenever the file can start at all; until the check passes nothing else of the image
// is touched: no call leaves this file (the build links it alone to prove it), no global
// is written, raw system calls only, the CRC tables and the read buffer on the stack.
// A cut or a changed byte anywhere behind this part is named, exit 255.
#include <elf.h>

#include <cstddef>
#include <cstdint>

#include "platform/common/seal.h"
#include "platform/common/seal_texts.h"

// The kernel's stack (argc, argv, envp, auxv) goes to the check as it is; rbx and r12
// survive the call, rdx is a hosted dynamic loader's exit hook for the C runtime.
asm(R"(
  .pushsection .text.vyn_seal_entry,"ax",@progbits
  .globl vyn_seal_entry
  .type vyn_seal_entry,@function
vyn_seal_entry:
  mov %rsp, %rbx
  mov %rdx, %r12
  mov %rsp, %rdi
  and $-16, %rsp
  call vyn_check_seal
  mov %rbx, %rsp
  mov %r12, %rdx
  jmp _start
  .size vyn_seal_entry, . - vyn_seal_entry
  .popsection
)");

extern "C" void vyn_check_seal(const uintptr_t* stack);

namespace {

using vyn::startup::kSealSize;

// The record vynpack fills in; read through volatile bytes, never folded at build time.
struct SealImage {
  uint8_t bytes[kSealSize];
};

constexpr SealImage MakeUnsealedRecord() {
  SealImage image{};
  for (size_t i = 0; i < vyn::startup::kSealMarkerSize; ++i)
    image.bytes[i] = vyn::startup::kSealMarker[i];
  return image;
}

__attribute__((used)) volatile const SealImage g_seal = MakeUnsealedRecord();

constexpr long kRead = 0, kWrite = 1, kOpen = 2, kClose = 3, kSeek = 8, kExitGroup = 231;
constexpr long kOpenReadOnly = 0, kSeekSet = 0, kSeekEnd = 2;
constexpr long kStandardError = 2;
constexpr size_t kChunk = 16384;

long Call(long number, long a, long b = 0, long c = 0) {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c)
               : "rcx", "r11", "memory");
  return result;
}

uint64_t Field(size_t offset, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint64_t{g_seal.bytes[offset + i]} << (8 * i);
  return value;
}

// A message built on the stack; written to standard error whole, then exit 255.
struct Text {
  char bytes[160];
  size_t size;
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
  for (size_t done = 0; done < t.size;) {
    const long n = Call(kWrite, kStandardError, reinterpret_cast<long>(t.bytes + done),
                        static_cast<long>(t.size - done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  Call(kExitGroup, 255);
  __builtin_unreachable();
}

[[noreturn]] void Fail(const char* message) {
  Text t;
  t.size = 0;
  Append(t, message);
  Emit(t);
}

// "N of M bytes are there": what the file holds (or what could be read of it), then
// the length sealed; both 64-bit, compared and printed without wrapping.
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

// What the kernel tells the program about itself in the auxiliary vector.
struct Auxiliary {
  const char* exec_name;  // the path execve was given
  const Elf64_Phdr* headers;
  uint64_t header_count;
};

Auxiliary ReadAuxiliary(const uintptr_t* stack) {
  const uintptr_t* p = stack + 1 + stack[0] + 1;  // past argc, argv and its null
  while (*p != 0) ++p;                            // past envp
  Auxiliary aux{nullptr, nullptr, 0};
  for (++p; p[0] != AT_NULL; p += 2) {
    if (p[0] == AT_EXECFN) aux.exec_name = reinterpret_cast<const char*>(p[1]);
    if (p[0] == AT_PHDR) aux.headers = reinterpret_cast<const Elf64_Phdr*>(p[1]);
    if (p[0] == AT_PHNUM) aux.header_count = p[1];
  }
  return aux;
}

// The file offset of the record's fields, through the loaded segment that holds them. When
// none does, the program headers the kernel loaded are not the ones sealed.
uint64_t FieldsOffset(const Auxiliary& aux) {
  const uintptr_t fields = reinterpret_cast<uintptr_t>(&g_seal) + vyn::startup::kSealFieldsOffset;
  uintptr_t bias = 0;  // where the image was loaded, against its link addresses
  for (uint64_t i = 0; i < aux.header_count; ++i) {
    if (aux.headers[i].p_type == PT_PHDR)
      bias = reinterpret_cast<uintptr_t>(aux.headers) - aux.headers[i].p_vaddr;
  }
  for (uint64_t i = 0; i < aux.header_count; ++i) {
    const Elf64_Phdr& h = aux.headers[i];
    const uintptr_t into = fields - bias - h.p_vaddr;
    if (h.p_type == PT_LOAD && into < h.p_filesz) return h.p_offset + into;
  }
  Fail(VYN_TEXT_CHECKSUM_DIFFERS);
}

long OpenOwnFile(const Auxiliary& aux) {
  long file = Call(kOpen, reinterpret_cast<long>("/proc/self/exe"), kOpenReadOnly);
  if (file < 0 && aux.exec_name != nullptr)
    file = Call(kOpen, reinterpret_cast<long>(aux.exec_name), kOpenReadOnly);
  if (file < 0) Fail(VYN_TEXT_CANT_OPEN_PACKAGE);
  return file;
}

// The CRC-32 of the first `length` bytes of `file` with the record's fields (at `fields`)
// counted as zero; `length` becomes the number of bytes that could be read. Eight bytes a
// step through eight tables (8 KB on the stack; table k: a byte followed by k zero bytes),
// the fields zeroed in the buffer first. Placed behind the checker's texts (stub.ld): it
// runs only for a file of the sealed length, while a cut file's message needs every byte
// before them.
[[gnu::noinline, gnu::section(".vyn_seal_whole")]] uint32_t FileCrc32(long file, uint64_t& length,
                                                                      uint64_t fields) {
  uint32_t table[8][256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[0][n] = c;
  }
  uint32_t* entry = &table[0][0];
  for (uint32_t n = 256; n < 8 * 256; ++n) {
    entry[n] = (entry[n - 256] >> 8) ^ entry[entry[n - 256] & 0xFF];
  }
  uint8_t buffer[kChunk];
  uint32_t crc = ~0u;
  uint64_t done = 0;
  while (done < length) {
    const uint64_t want = length - done < kChunk ? length - done : kChunk;
    const long n = Call(kRead, file, reinterpret_cast<long>(buffer), static_cast<long>(want));
    if (n <= 0) break;
    const auto got = static_cast<uint64_t>(n);
    for (uint64_t f = fields; f < fields + vyn::startup::kSealFieldsSize; ++f) {
      if (f - done < got) buffer[f - done] = 0;
    }
    uint64_t i = 0;
    for (; i + 8 <= got; i += 8) {
      const uint8_t* b = buffer + i;
      const uint32_t x =
          crc ^ (b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
      crc = table[7][x & 0xFF] ^ table[6][(x >> 8) & 0xFF] ^ table[5][(x >> 16) & 0xFF] ^
            table[4][x >> 24] ^ table[3][b[4]] ^ table[2][b[5]] ^ table[1][b[6]] ^ table[0][b[7]];
    }
    for (; i < got; ++i) crc = table[0][(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
    done += got;
  }
  length = done;
  return ~crc;
}

// The `count` bytes (1 to kMostPadding) behind the sealed length are all Ctrl-Z padding.
bool OnlyPadding(long file, uint64_t sealed, uint64_t count) {
  uint8_t tail[vyn::startup::kMostPadding];
  if (Call(kSeek, file, static_cast<long>(sealed), kSeekSet) != static_cast<long>(sealed) ||
      Call(kRead, file, reinterpret_cast<long>(tail), static_cast<long>(count)) !=
          static_cast<long>(count))
    return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (tail[i] != vyn::startup::kPaddingByte) return false;
  }
  return true;
}

}  // namespace

// After the check: the sealed length of a sealed installer, else UINT64_MAX. Called by the
// platform's reading of the package, long after the check passed.
extern "C" uint64_t vyn_sealed_end() {
  using namespace vyn::startup;
  return Field(kSealStateOffset, 4) == kSealWholeFile ? Field(kSealLengthOffset, 8) : ~uint64_t{0};
}

// Returns when the installer is unsealed or whole; otherwise ends it with the fault.
extern "C" void vyn_check_seal(const uintptr_t* stack) {
  using namespace vyn::startup;
  const uint64_t state = Field(kSealStateOffset, 4);
  if (state == kSealUnsealed) return;
  if (state != kSealWholeFile) Fail(VYN_TEXT_SEAL_DAMAGED);
  const uint64_t sealed = Field(kSealLengthOffset, 8);
  const Auxiliary aux = ReadAuxiliary(stack);
  const long file = OpenOwnFile(aux);
  const long end = Call(kSeek, file, 0, kSeekEnd);
  const uint64_t present = end < 0 ? 0 : static_cast<uint64_t>(end);
  const bool padded = present > sealed && present - sealed <= kMostPadding &&
                      OnlyPadding(file, sealed, present - sealed);
  if (present != sealed && !padded) Incomplete(present, sealed);
  uint64_t read = Call(kSeek, file, 0, kSeekSet) == 0 ? sealed : 0;
  const uint32_t crc = FileCrc32(file, read, FieldsOffset(aux));
  // The length was there a moment ago: a read that fails or ends early is no damage.
  if (read != sealed) Fail(VYN_TEXT_PACKAGE_READ_FAILED);
  if (crc != Field(kSealChecksumOffset, 4)) Fail(VYN_TEXT_CHECKSUM_DIFFERS);
  Call(kClose, file);
}
