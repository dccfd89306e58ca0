// The two routines through which the installer ends, and the start-up flags.
#pragma once

namespace vyn::startup {

// Set by /D: the drive and path questions ask nothing.
extern bool UseDefaults;
// Set by /V: the package is listed instead of run.
extern bool ListOnly;
// Set by /Y: every yes/no question is answered yes without reading input.
extern bool AnswerYes;

// One line end on standard output, exit code 0.
[[noreturn]] void EndOfScript();

// The formatted message on standard error, no line end added, exit code 255. A null
// format writes nothing.
[[noreturn]] void FatalMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vyn::startup
