// ExpandVariables works from a private copy of the line and writes the result back into
// the line's buffer, never past it: "cd %iddir%\BIN" with IDDIR=\APP gives "cd \APP\BIN";
// "%X%Y%" with X absent and Y=1 gives "%X1".
#include "script/variable_expansion.h"

#include <cstring>

#include "platform/common/ascii_case.h"
#include "platform/environment.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

// The value named by the reference text between two % signs, or nullptr when it names
// no variable (empty, holds a blank, or absent).
const char* ReferencedValue(const char* name_start, size_t name_length) {
  char name[kStringBufferSize];
  if (name_length == 0 || name_length >= sizeof name) return nullptr;
  for (size_t i = 0; i < name_length; ++i) {
    if (name_start[i] == ' ') return nullptr;
    name[i] = platform::AsciiUpper(name_start[i]);
  }
  name[name_length] = '\0';
  return platform::LookupVariable(name);
}

// Appends `count` bytes to `out` while they fit `size` - 1 bytes; `length` counts them all.
void Append(char* out, size_t size, size_t& length, const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i, ++length) {
    if (length + 1 < size) out[length] = bytes[i];
  }
}

}  // namespace

const char* FindCharOrEnd(const char* text, char c) {
  if (text == nullptr) return "";
  while (*text != '\0' && *text != c) ++text;
  return text;
}

bool ExpandVariables(char* line, size_t size) {
  if (size == 0 || size > kStringBufferSize) return false;
  char source[kStringBufferSize];
  const size_t line_length = strlen(line);  // a zero-terminated text inside its buffer
  memcpy(source, line, line_length + 1);
  size_t length = 0;
  for (const char* at = source; *at != '\0';) {
    const char* percent = FindCharOrEnd(at, '%');
    Append(line, size, length, at, static_cast<size_t>(percent - at));
    at = percent;
    if (*percent == '\0') break;
    const char* closing = FindCharOrEnd(percent + 1, '%');
    const char* value =
        *closing == '%' ? ReferencedValue(percent + 1, static_cast<size_t>(closing - percent - 1))
                        : nullptr;
    if (value == nullptr) {
      Append(line, size, length, "%", 1);
      at += 1;
    } else {
      Append(line, size, length, value, strlen(value));
      at = closing + 1;
    }
  }
  line[length < size ? length : size - 1] = '\0';
  return length < size;
}

}  // namespace vyn::script
