// Ending the program: the hooks registered here run first (restore the terminal, finish
// open text files), then the process exits with the code's low 8 bits, so -1 gives 255.
#pragma once

namespace vyn::platform {

void AtProgramExit(void (*hook)());
[[noreturn]] void ExitProgram(int code);

}  // namespace vyn::platform
