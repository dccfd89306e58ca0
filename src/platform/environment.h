// The installer's own environment: an ordered table of NAME=value entries, seeded from
// the process environment. Names compare exactly, letter case included; replacing an
// entry keeps its place, a new one goes to the end, removing one closes the gap. It is
// the environment handed to every command run later; the parent never sees it.
#pragma once

namespace vyn::platform {

// Seeds the table from the process environment, which each platform finds for itself
// (POSIX: environ; DOS: its environment block), so main takes no environment argument.
void InitEnvironment();

// The value of NAME, or nullptr when there is no such entry. It stays readable until the
// table changes and for at least the next three lookups (DOS hands out near copies, cut
// at 512 characters).
const char* LookupVariable(const char* name);

// `entry` is NAME=value: replaces or appends NAME; an empty value removes it. A text
// without "=" changes nothing. False, with the table as it was, when there is no room
// for the entry (DOS: an environment of 32 KB, or no memory to grow it).
bool SetVariableEntry(const char* entry);

}  // namespace vyn::platform
