// LEAVEMEM.EXE BYTES: takes conventional memory (AH=48h) so that the largest free block
// holds BYTES (rounded up to a paragraph) and stays resident, so that the programs started
// after it find a small machine. Exit code 1 when there is less than BYTES free already.
#include <cstdint>

#include "platform/dos_runtime/int21.h"
#include "resident.h"

extern "C" char __image_paragraphs[];  // linker symbol: paragraphs from the load segment

namespace dos = vyn::dos;

int main(int argc, char** argv) {
  uint32_t bytes = 0;
  if (argc < 2 || !vyn::dos_test::ParseDecimal(argv[1], bytes)) return 2;
  uint16_t largest = 0;
  dos::AllocateMemory(0xFFFF, &largest);
  const uint32_t keep = (bytes + 15) / 16;
  // The block taken from a free block of L paragraphs leaves L - taken - 1: one paragraph
  // goes to the memory control block of what is left.
  if (largest <= keep + 1) return 1;
  if (dos::AllocateMemory(static_cast<uint16_t>(largest - keep - 1)).failed) return 1;
  vyn::dos_test::StayResident(
      static_cast<uint16_t>(0x10 + reinterpret_cast<uintptr_t>(__image_paragraphs)));
}
