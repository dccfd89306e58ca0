// The folders of a DOS path. The backslash and the slash both end a name, as DOS takes
// them; every folder that a separator closes can be made, from the top down.
#pragma once

#include <cstddef>

namespace vyn::platform {

inline constexpr bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Tries to make the folder in front of every separator of `path`, first to last, and
// ignores each result: for C:\APP/SUB\F.DAT the attempts are C:, C:\APP and C:\APP/SUB.
// Attempts that cannot succeed (a bare drive, the empty text before a leading separator,
// a folder that exists) fail without effect; text behind the last separator is never
// made. The path is cut at each separator in turn and restored.
void MakeEveryFolderOf(char* path);

// The folder named by the first `length` characters of `path`, which end with a separator,
// exists: FOLDER\NUL does exactly then. "NUL" is written behind them for the test, so the
// buffer needs room for it; the path is cut at `length` afterwards.
bool FolderExists(char* path, size_t length);

}  // namespace vyn::platform
