// %NAME% references in a command line, replaced by the values of environment variables.
// A name is upper-cased before lookup; a name holding a blank, an empty name and a name
// with no variable leave the opening % as an ordinary character. Values are not examined
// again.
#pragma once

#include <cstddef>

namespace vyn::script {

// Replaces the references of the zero-terminated `line` (a buffer of `size` bytes, at
// most a string buffer's 512) in place. Returns false when the expanded line would not fit in size
// - 1 characters; the buffer then holds the expansion cut to fit, which the caller must not act on.
bool ExpandVariables(char* line, size_t size);

// The first occurrence of `c` in `text`, or its terminating zero; an empty text for a
// missing one.
const char* FindCharOrEnd(const char* text, char c);

}  // namespace vyn::script
