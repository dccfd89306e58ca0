// The installer's switches, set once by the entry point from its command line before the
// package is opened, and read by the operations they change.
#pragma once

namespace vyn::startup {

// Set by /D: the drive and path questions ask nothing.
extern bool UseDefaults;
// Set by /V: the package is listed instead of run.
extern bool ListOnly;
// Set by /Y: every yes/no question is answered yes without reading input.
extern bool AnswerYes;

}  // namespace vyn::startup
