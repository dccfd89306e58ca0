// The Windows installer's seal check, the first thing its entry does.
#pragma once

namespace vyn::platform {

// Returns when the installer is unsealed or whole; otherwise writes the fault to standard
// error and ends the process with 255.
void CheckSeal();

}  // namespace vyn::platform
