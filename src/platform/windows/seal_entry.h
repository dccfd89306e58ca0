// The Windows installer's seal check, the first thing its entry does.
#pragma once

#include <cstdint>

namespace vyn::platform {

// Returns when the installer is unsealed or whole; otherwise writes the fault to standard
// error and ends the process with 255.
void CheckSeal();

// After the check: the sealed length of a sealed installer, else UINT64_MAX.
uint64_t SealedLength();

}  // namespace vyn::platform
