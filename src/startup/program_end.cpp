// EndOfScript and FatalMessage.
#include "startup/program_end.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/program_exit.h"

namespace vyn::startup {

bool UseDefaults = false;
bool ListOnly = false;

void EndOfScript() {
  platform::Print("\n");
  platform::ExitProgram(0);
}

void FatalMessage(const char* format, ...) {
  if (format != nullptr) {
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      std::string text(static_cast<size_t>(length) + 1, '\0');
      vsnprintf(text.data(), text.size(), format, args);
      platform::PrintError("%s", text.c_str());
    }
    va_end(args);
  }
  platform::ExitProgram(-1);
}

}  // namespace vyn::startup
