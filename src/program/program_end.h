// The two routines through which the installer ends.
#pragma once

namespace vyn::startup {

// One line end on standard output, exit code 0.
[[noreturn]] void EndOfScript();

// The formatted message on standard error, no line end added, exit code 255. A null
// format writes nothing.
[[noreturn]] void FatalMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vyn::startup
