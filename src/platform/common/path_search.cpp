// PATH split at its semicolons, a backslash put between a directory and the name where the
// directory does not end in one.
#include "platform/common/path_search.h"

#include <cstring>

namespace vyn::platform {

int RunAlongPath(const char* path, const char* name,
                 int (*run)(const char* program, const void* context), const void* context) {
  const size_t name_size = strlen(name) + 1;
  for (const char* p = path != nullptr ? path : ""; *p != '\0';) {
    const char* end = strchr(p, ';');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
    char program[260];
    if (length > 0 && length + 1 + name_size <= sizeof program) {
      memcpy(program, p, length);
      size_t at = length;
      if (program[at - 1] != '\\') program[at++] = '\\';
      memcpy(program + at, name, name_size);
      const int status = run(program, context);
      if (status >= 0) return status;
    }
    p += length;
    if (*p == ';') ++p;
  }
  return -1;
}

}  // namespace vyn::platform
