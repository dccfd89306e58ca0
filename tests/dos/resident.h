// What the resident test programs share: a decimal argument and the way to stay resident
// (AH=31h), keeping the program's own block (PSP and image) and whatever it took with 48h.
#pragma once

#include <cstdint>

namespace vyn::dos_test {

// The decimal number `text` holds; false when it holds anything else.
inline bool ParseDecimal(const char* text, uint32_t& value) {
  value = 0;
  if (text == nullptr || *text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + static_cast<uint32_t>(*text - '0');
  }
  return true;
}

// Ends the program with code 0 and leaves `paragraphs` of its block in memory (AH=31h).
[[noreturn]] inline void StayResident(uint16_t paragraphs) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x3100}), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}

}  // namespace vyn::dos_test
