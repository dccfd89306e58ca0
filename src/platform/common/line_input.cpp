// ReadLineWith and ReadByteAfterLine share one flag: the last line ended at a CR, so an LF
// read next is the rest of that line end.
#include "platform/common/line_input.h"

namespace vyn::platform {
namespace {

bool g_line_ended_at_cr = false;

}  // namespace

int ReadByteAfterLine(int (*next_byte)()) {
  int byte = next_byte();
  if (g_line_ended_at_cr && byte == '\n') byte = next_byte();
  g_line_ended_at_cr = false;
  return byte;
}

bool ReadLineWith(int (*next_byte)(), char* buffer, size_t size) {
  size_t length = 0;
  bool any = false;
  for (;;) {
    const int byte = ReadByteAfterLine(next_byte);
    if (byte < 0) break;
    any = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      g_line_ended_at_cr = true;
      break;
    }
    if (length + 1 < size) buffer[length++] = static_cast<char>(byte);
  }
  buffer[length] = '\0';
  return any;
}

}  // namespace vyn::platform
