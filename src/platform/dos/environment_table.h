// The installer's environment on DOS, as the DOS platform hands it on: the table's own
// block, in the layout of an environment block, for the program that exec starts (exec
// gives the child a copy of it).
#pragma once

#include <cstdint>

#include "platform/environment.h"

namespace vyn::platform {

// The table's segment, or 0 when DOS had no memory for it.
uint16_t EnvironmentTableSegment();

}  // namespace vyn::platform
