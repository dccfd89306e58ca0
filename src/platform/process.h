// The installer's process: its standard handles and the file it was started from.
#pragma once

namespace vyn::platform {

// Opens the null device on each of the standard handles 0, 1 and 2 that is closed, before
// anything else is opened, so that neither the package nor an installed file can become
// standard input, output or error. A closed standard input then reads as an empty one.
void ClaimStandardHandles();

// The full path of the running program's file: the system's own answer where it has one,
// otherwise `argv0`. Valid for the whole run.
const char* OwnProgramPath(const char* argv0);

// Ends the process with `code` (0 to 255), past every exit hook.
[[noreturn]] void EndProcess(int code);

}  // namespace vyn::platform
