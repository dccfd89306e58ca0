// The check of a sealed installer, made before the installer does anything else: the
// package behind the image must have the length and the CRC-32 that vynpack sealed into
// the stub's own record. An unsealed record checks nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

namespace vyn::startup {

// Ends the program with the message of a cut or damaged installer when the seal does not
// match the package that starts at `start`; `scratch` is read space. Leaves the file's
// position anywhere.
void CheckSeal(platform::ReadOnlyFile& file, uint64_t start, uint8_t* scratch, size_t size);

}  // namespace vyn::startup
