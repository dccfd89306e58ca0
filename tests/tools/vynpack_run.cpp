// RunVynpack and the shared fixture data.
#include "vynpack_run.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vyn::testing {

// Runs the vynpack program at VYNPACK_PATH in a chosen folder, and supplies text and file times
// that tests can repeat exactly.
RunResult RunVynpack(const std::string& cwd, const std::vector<std::string>& args,
                     const std::vector<std::string>& env) {
  RunOptions options;
  options.args = args;
  options.cwd = cwd;
  options.env = env;
  return RunProgram(VYNPACK_PATH, options);
}

std::string CompressibleText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    // The second number varies from line to line: i = 2 gives 14 % 13 = 1.
    text += "line " + std::to_string(i) + ": the quick brown fox " + std::to_string(i * 7 % 13) +
            " jumps over the lazy dog\r\n";
  }
  return text;
}

void SetModificationTime(const std::string& path, long seconds) {
  // Access time first, then modification time, both in whole seconds.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace vyn::testing
