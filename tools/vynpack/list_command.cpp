// vynpack list: the installer's own listing walker on the file, so that the listing is
// the one SETUP /V prints, byte for byte. The walker ends the process (exit status 0).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "commands.h"
#include "platform/console.h"
#include "script/listing.h"
#include "startup/package_reader.h"

namespace vyn::pack {

void RunList(const std::string& package) {
  const int probe = open(package.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    Diagnostics(package).Error("cannot read the package");
    exit(kExitUsage);
  }
  close(probe);
  platform::InitConsole();
  startup::OpenPackage(package.c_str());
  script::ListScript();
}

}  // namespace vyn::pack
