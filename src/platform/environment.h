// The installer's own environment: an ordered table of NAME=value entries, seeded from
// the process environment. Names compare exactly, letter case included; replacing an
// entry keeps its place, a new one goes to the end, removing one closes the gap. It is
// the environment handed to every command run later; the parent never sees it.
#pragma once

#include <string>
#include <vector>

namespace vyn::platform {

void InitEnvironment(char** host_environment);

// The value of NAME, or nullptr when there is no such entry.
const char* LookupVariable(const char* name);

// `entry` is NAME=value: replaces or appends NAME; an empty value removes it. A text
// without "=" changes nothing.
void SetVariableEntry(const char* entry);

// The entries in order, as NAME=value texts.
const std::vector<std::string>& EnvironmentEntries();

// A null-terminated array of the entries, valid until the next change.
char* const* EnvironmentBlock();

}  // namespace vyn::platform
