// The yes/no questions: go on at all, or install a section or skip it to its label.
// Only Y or y is yes; any other keystroke, Enter and the end of input are no.
#pragma once

namespace vyn::script {

// OP_ASK_CONTINUE: returns only on yes; otherwise "This installation was terminated".
void AskContinue();
// OP_ASK_SKIP: on no, skips forward to the label it names.
void AskInstallOrSkip();
// Reads forward over whole instructions, running none, to the label `target`; ends the
// program with "Target %s not found" at the end of the script.
void SkipToLabel(const char* target);

}  // namespace vyn::script
