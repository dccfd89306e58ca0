// A small DOS program that proves the toolchain: library headers, 64-bit arithmetic, a static
// constructor, the three standard handles and the exit code. The DOSBox test checks its output.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/dos_runtime/int21.h"

namespace {

struct Greeting {
  char text[8];
  Greeting() : text{'h', 'e', 'l', 'l', 'o', '\r', '\n', 0} {}
};
Greeting greeting;  // filled by its constructor from .init_array

void Write(uint16_t handle, const char* text, uint16_t length) {
  vyn::dos::WriteHandle(handle, text, length);
}

// "0x123456789ABCDEF0 << s, then / 1000": the 64-bit helpers' work, printed in decimal.
uint16_t Decimal(uint64_t value, char (&digits)[21]) {
  uint16_t i = sizeof(digits);
  do {
    digits[--i] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  Write(1, greeting.text, 7);
  std::array<int, 5> numbers{5, 3, 9, 1, 7};
  std::sort(numbers.begin(), numbers.end());
  char sorted[7];
  for (int i = 0; i < 5; ++i) sorted[i] = static_cast<char>('0' + numbers[i]);
  sorted[5] = '\r';
  sorted[6] = '\n';
  Write(1, sorted, 7);
  volatile unsigned shift = 4;
  uint64_t big = (uint64_t{0x0123456789ABCDEF} << shift) / 1000;
  char digits[21];
  uint16_t first = Decimal(big, digits);
  Write(1, digits + first, static_cast<uint16_t>(sizeof(digits) - first));
  Write(1, "\r\n", 2);
  for (int i = 1; i < argc; ++i) {
    uint16_t n = 0;
    while (argv[i][n]) ++n;
    Write(1, "[", 1);
    Write(1, argv[i], n);
    Write(1, "]", 1);
  }
  Write(2, "to stderr\r\n", 11);
  char input[64];
  vyn::dos::DosResult got = vyn::dos::ReadHandle(0, input, sizeof(input));
  if (!got.failed) {
    Write(1, "read:", 5);
    Write(1, input, got.value);
  }
  return 3;
}
