// The whole-run fixture.
#include "installer_fixture.h"

#include <sys/stat.h>

#include <ctime>

namespace vyn::testing {

void InstallerTest::SetUp() {
  mkdir(work.c_str(), 0755);
}

RunResult InstallerTest::Run(const PackageWriter& package, RunOptions options) {
  // The installer lies in `dir`, beside `work` and not in it, so a test does not meet it among the
  // files of `work`.
  std::string installer = MakeInstaller(dir.path, package.bytes);
  if (options.cwd.empty()) options.cwd = work;
  return RunProgram(installer, options);
}

long UtcSeconds(int year, int month, int day, int hours, int minutes, int seconds) {
  struct tm parts {};
  // struct tm counts years from 1900 and months from 0; timegm ignores the local time zone.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hours;
  parts.tm_min = minutes;
  parts.tm_sec = seconds;
  return static_cast<long>(timegm(&parts));
}

}  // namespace vyn::testing
