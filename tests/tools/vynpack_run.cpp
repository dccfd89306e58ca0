// RunVynpack and the shared fixture data.
#include "vynpack_run.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace vyn::testing {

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
    text += "line " + std::to_string(i) + ": the quick brown fox " + std::to_string(i * 7 % 13) +
            " jumps over the lazy dog\r\n";
  }
  return text;
}

long Utc(int year, int month, int day, int hours, int minutes, int seconds) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hours;
  parts.tm_min = minutes;
  parts.tm_sec = seconds;
  return static_cast<long>(timegm(&parts));
}

void SetModificationTime(const std::string& path, long seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace vyn::testing
