// Installation variables: where the installation comes from (ISDSK, ISDIR_, ISDIR, set
// once at start-up) and where it goes (IDDSK, IDDIR_, IDDIR, and the combined ID and
// ID_), kept as entries of the installer's own environment. A name with a trailing
// underscore holds a directory with its trailing backslash. No variable holds an empty
// value: setting one to empty removes it.
#pragma once

#include <cstddef>

namespace vyn::script {

inline constexpr size_t kStringBufferSize = 512;  // 511 characters and the zero

void InitInstallVariables();

// The four operations of OP_ASK_DRIVE, OP_ASK_PATH, OP_SET_DRIVE, OP_SET_PATH; each
// reads its operand first.
void AskDrive();
void AskPath();
void SetDrive();
void SetPath();

void UpdateCombinedVariables();

const char* GetVariableOrEmpty(const char* name);
// `text` is NAME=value; an empty value removes NAME; a text without "=" changes nothing.
// Ends the program with "Out of environment space for NAME" when the environment has no
// room for it.
void SetVariable(const char* text);
// Moves the buffer's text right by the prefix's length and puts the prefix in front;
// the caller guarantees the room. Returns the buffer.
char* InsertPrefix(char* buffer, const char* prefix);

}  // namespace vyn::script
