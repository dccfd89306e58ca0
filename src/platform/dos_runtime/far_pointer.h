// Far data for the real-mode DOS build: a pointer whose segment is GS, and the one helper that
// gives a buffer its own segment. clang's address space 256 addresses through GS, 257 through FS.
// GS belongs to the far data buffer (one at a time); FS is the DOS layer's window on system
// blocks (PSP, environment). A file that zero-fills through a far pointer needs
// -fno-builtin-memset: clang cannot lower a memset intrinsic in these address spaces.
#pragma once

#include <cstdint>

namespace vyn::dos {

// An object in the far data segment (GS): Far<const uint8_t>* is a far input pointer.
template <class T>
using Far = __attribute__((address_space(256))) T;

// An object in a system block (FS): only the DOS layer reads through it.
template <class T>
using System = __attribute__((address_space(257))) T;

inline void LoadFarSegment(uint16_t segment) {
  asm volatile("movw %0, %%gs" : : "r"(segment) : "memory");
}

inline uint16_t FarSegment() {
  uint16_t segment;
  asm volatile("movw %%gs, %0" : "=r"(segment));
  return segment;
}

inline void LoadSystemSegment(uint16_t segment) {
  asm volatile("movw %0, %%fs" : : "r"(segment) : "memory");
}

// Allocates paragraphs of 16 bytes through DOS (AH=48h) and loads GS with the new segment, so
// Far pointers from offset 0 reach the block. Returns the segment, or 0 when DOS has too little.
uint16_t AllocateFarSegment(uint16_t paragraphs);

// Gives the block back to DOS (AH=49h).
void FreeFarSegment(uint16_t segment);

}  // namespace vyn::dos
