// The installer's built-in DOS command interpreter: one command line run in process, so a
// change of drive or directory stays in force for the installer, as DOS shares them.
#pragma once

namespace vyn::platform {

// Runs `line` (redirections > >> < included); 0 on success, 1 when the command failed.
int RunBuiltinCommand(const char* line);

}  // namespace vyn::platform
