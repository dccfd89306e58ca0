// FAILREAD.EXE OFFSET [EMPTY]: hooks INT 21h and stays resident; from then on every read
// (AH=3Fh) of a handle whose position is OFFSET or more fails with carry set and error 1Eh
// (read fault), as a failing disk gives after "Fail" at Abort, Retry, Fail, or, with EMPTY,
// comes back with no bytes, as if the file ended there. The handler is read_fault.S.
#include <cstdint>

#include "resident.h"

extern "C" char __image_paragraphs[];  // linker symbol: paragraphs from the load segment
extern "C" __attribute__((regparm(0))) void InstallReadFault(uint32_t offset, uint32_t empty);

namespace {

bool SameText(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t offset = 0;
  if (argc < 2 || !vyn::dos_test::ParseDecimal(argv[1], offset)) return 2;
  const bool empty = argc > 2 && (SameText(argv[2], "EMPTY") || SameText(argv[2], "empty"));
  InstallReadFault(offset, empty ? 1 : 0);
  vyn::dos_test::StayResident(
      static_cast<uint16_t>(0x10 + reinterpret_cast<uintptr_t>(__image_paragraphs)));
}
