// The command interpreter along PATH, as DOS looks for it: NAME in each directory of the
// PATH value in turn ("C:\DOS;C:\BIN" gives C:\DOS\NAME, then C:\BIN\NAME), empty entries and
// paths longer than a DOS path passed over.
#pragma once

namespace vyn::platform {

// Calls `run` with each path in turn until it returns a status of 0 or more, and returns
// that status; -1 when none ran. `context` goes to `run` as it is.
int RunAlongPath(const char* path, const char* name,
                 int (*run)(const char* program, const void* context), const void* context);

}  // namespace vyn::platform
