// The yes/no questions: go on at all, or install a section or skip it to its label.
// Only Y or y is yes; any other keystroke, Enter and the end of input are no.
#pragma once

#include <cstddef>

namespace vyn::script {

// OP_ASK_CONTINUE: returns only on yes; otherwise "This installation was terminated".
void AskContinue();
// OP_ASK_SKIP: on no, skips forward to the label it names.
void AskInstallOrSkip();
// Reads forward over whole instructions, running none, to the label `target`; ends the
// program with "Target %s not found" at the end of the script.
void SkipToLabel(const char* target);
// The same for a target whose whole name, `target_length` characters, may be longer than
// the part of it kept in `target`.
void SkipToLabel(const char* target, size_t target_length);

}  // namespace vyn::script
