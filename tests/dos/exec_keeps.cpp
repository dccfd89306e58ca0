// KEEPS.EXE: runs the program its argument names (DIRTY.EXE in the test) through the
// runtime's exec with known values in every register a caller relies on, and prints
// "kept" or "changed MASK" (the bits of exec_check.S), then the child's exit code.
#include <cstdint>

#include "platform/dos_runtime/int21.h"

extern "C" uint32_t ExecAndCompare(const char* program, const vyn::dos::ExecBlock* block);

namespace dos = vyn::dos;

namespace {

void Write(const char* text) {
  uint16_t n = 0;
  while (text[n]) ++n;
  dos::WriteHandle(1, text, n);
}

void WriteHex(uint16_t value) {
  char digits[5] = {};
  for (int i = 3; i >= 0; --i, value = static_cast<uint16_t>(value >> 4))
    digits[i] = "0123456789ABCDEF"[value & 0xF];
  Write(digits);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  static uint8_t tail[2] = {0, '\r'};
  static uint8_t blank_fcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const uint16_t ds = dos::DataSegment();
  const auto near = [](const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
  };
  const dos::ExecBlock block{0, near(tail), ds, near(blank_fcb), ds, near(blank_fcb), ds};
  const uint32_t changed = ExecAndCompare(argv[1], &block);
  if (changed == 0) {
    Write("kept");
  } else {
    Write("changed ");
    WriteHex(static_cast<uint16_t>(changed));
  }
  Write("\r\nchild ");
  WriteHex(dos::ChildReturnCode());
  Write("\r\n");
  return 0;
}
