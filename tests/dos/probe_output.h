// The output of the DOS probe programs: texts and 4-digit hex words on standard output,
// through the DOS layer alone (the probes link nothing else).
#pragma once

#include <cstdint>

#include "platform/dos_runtime/int21.h"

namespace vyn::dos_test {

inline uint16_t Length(const char* text) {
  uint16_t n = 0;
  while (text[n]) ++n;
  return n;
}

inline void Put(const char* text) {
  dos::WriteHandle(1, text, Length(text));
}

inline void PutHex(uint16_t value) {
  char digits[4];
  for (int i = 3; i >= 0; --i, value = static_cast<uint16_t>(value >> 4)) {
    digits[i] = "0123456789ABCDEF"[value & 15];
  }
  dos::WriteHandle(1, digits, 4);
}

}  // namespace vyn::dos_test
