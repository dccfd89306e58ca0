// Running a command line as DOS runs it through its command interpreter: the host
// program named by COMSPEC, else a host program named command.com (in the current
// directory, then along PATH), else the installer's built-in interpreter, in process.
#pragma once

namespace vyn::platform {

// The command tail " /c LINE" holds at most 125 characters.
inline constexpr unsigned kMaxCommandLength = 121;

// Runs `line` and waits for it. A host program gets the arguments "/c" and the line, runs
// in the host directory of the current DOS drive and directory with the installer's
// environment table, and shares standard input and output. Returns the exit status, or
// -1 when the line is too long or nothing was run to a status.
int RunCommand(const char* line);

}  // namespace vyn::platform
