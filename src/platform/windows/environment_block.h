// The environment table as the Windows platform hands it on: the block CreateProcessA
// takes, "NAME=value" texts each with its zero and one more zero at the end.
#pragma once

#include "platform/environment.h"

namespace vyn::platform {

// The block, valid until the table changes.
const char* EnvironmentBlock();

}  // namespace vyn::platform
