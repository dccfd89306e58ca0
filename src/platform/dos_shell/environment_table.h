// The environment table as the POSIX platform hands it on (posix/environment.cpp): to the
// DOS command interpreter's SET and to the host programs that run_command starts.
#pragma once

#include <string>
#include <vector>

#include "platform/environment.h"

namespace vyn::platform {

// Seeds the table from `entries` (NAME=value texts up to a null pointer) instead of the
// process environment: what InitEnvironment() does with environ, for in-process runs.
void InitEnvironment(char** entries);

// The entries in order, as NAME=value texts.
const std::vector<std::string>& EnvironmentEntries();

// A null-terminated array of the entries, valid until the next change.
char* const* EnvironmentBlock();

}  // namespace vyn::platform
