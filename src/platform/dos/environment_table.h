// The installer's environment on DOS, as the DOS platform hands it on: a copy in a
// segment of its own, in the layout of an environment block, for the program that exec
// starts.
#pragma once

#include <cstdint>

#include "platform/environment.h"

namespace vyn::platform {

// A fresh block holding every entry, or 0 when DOS has no memory for it; free it with
// dos::FreeMemory when the child has ended.
uint16_t CopyEnvironmentToSegment();

}  // namespace vyn::platform
