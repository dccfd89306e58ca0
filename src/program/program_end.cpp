// EndOfScript and FatalMessage; and the switches' storage (program/switches.h), which
// the entry point sets.
#include "program/program_end.h"

#include <cstdarg>

#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "program/switches.h"

namespace vyn::startup {

bool UseDefaults = false;
bool ListOnly = false;
bool AnswerYes = false;

void EndOfScript() {
  platform::Print("\n");
  platform::ExitProgram(0);
}

void FatalMessage(const char* format, ...) {
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    platform::VPrintError(format, args);
    va_end(args);
  }
  platform::ExitProgram(-1);
}

}  // namespace vyn::startup
