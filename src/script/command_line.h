// OP_PERFORM: one command line, its %NAME% references expanded, then performed by the
// verb it starts with (ECHO, CREATE, WRITE, CLOSE, DOS, INPUT); any other line does nothing.
#pragma once

#include <cstddef>

namespace vyn::script {

void PerformCommandLine();

struct CommandVerb {
  const char* text;  // compared over its first `compared` characters, A-Z folded
  size_t compared;
};

// In the order of testing; the first match decides. "CLOSE" is compared without a blank.
inline constexpr CommandVerb kCommandVerbs[] = {
    {"ECHO ", 5}, {"CREATE ", 7}, {"WRITE ", 6}, {"CLOSE", 5}, {"DOS ", 4}, {"INPUT ", 6},
};
inline constexpr int kVerbDos = 4;

// The index in kCommandVerbs of the verb `line` starts with, or -1 for none.
int FindVerb(const char* line);

// The console texts of the verbs (CREATE shares its texts with file extraction).
inline constexpr char kEchoLine[] = "%s\n";
inline constexpr char kWriteMark[] = ".";
inline constexpr char kCloseMark[] = "\n";
inline constexpr char kTextLine[] = "%s\n";

}  // namespace vyn::script
