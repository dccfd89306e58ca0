// ReadLineWith: a CR is held back until the next byte shows whether it ends the line.
#include "platform/line_input.h"

namespace vyn::platform {

bool ReadLineWith(int (*next_byte)(), char* buffer, size_t size) {
  size_t length = 0;
  bool any = false;
  bool pending_cr = false;  // a CR is dropped only when LF follows it
  auto store = [&](char c) {
    if (length + 1 < size) buffer[length++] = c;
  };
  for (;;) {
    const int byte = next_byte();
    if (byte < 0) break;
    any = true;
    if (byte == '\n') {
      pending_cr = false;
      break;
    }
    if (pending_cr) store('\r');
    pending_cr = byte == '\r';
    if (!pending_cr) store(static_cast<char>(byte));
  }
  if (pending_cr) store('\r');
  buffer[length] = '\0';
  return any;
}

}  // namespace vyn::platform
