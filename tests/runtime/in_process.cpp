// In-process runs of single operations.
#include "in_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "installer/switches.h"
#include "package/package_reader.h"
#include "platform/dos_shell/drive_map.h"
#include "platform/dos_shell/environment_table.h"
#include "platform/environment.h"
#include "variables/variables.h"

namespace vyn::testing {

// Prepares the test process itself to run single operations: drive variables, working directory,
// environment table, switches and install variables are set on construction. Feed then supplies a
// package and the answers, and the destructor gives standard input back. All this state belongs to
// the whole process, so two of these objects must not be in use at once.
InProcess::InProcess(const std::string& start_directory, const std::vector<std::string>& env) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    unsetenv((std::string("VYN_DRIVE_") + letter).c_str());
  }
  setenv("VYN_DRIVE_C", dir.path.c_str(), 1);
  std::string start = dir.path;
  if (!start_directory.empty()) {
    start += "/" + start_directory;
    std::filesystem::create_directories(start);
  }
  if (chdir(start.c_str()) != 0) throw std::runtime_error("chdir failed");
  // The entries point into these strings, so the copy must stay alive and unresized until the
  // table has been set up.
  std::vector<std::string> copy = env;
  std::vector<char*> entries;
  for (std::string& e : copy) entries.push_back(e.data());
  entries.push_back(nullptr);
  platform::InitEnvironment(entries.data());
  // Has to follow the setenv and chdir calls: the mapping and the start directory decide the
  // current drive.
  platform::InitDrives();
  startup::UseDefaults = false;
  startup::ListOnly = false;
  script::InitInstallVariables();
}

InProcess::~InProcess() {
  if (saved_stdin >= 0) {
    dup2(saved_stdin, 0);
    close(saved_stdin);
  }
  if (chdir("/") != 0) return;
}

void InProcess::Feed(const PackageWriter& package, const std::string& answers) {
  std::string path = dir / "package.bin";
  WriteFileBytes(path, std::string(package.bytes.begin(), package.bytes.end()));
  startup::OpenPackage(path.c_str());
  std::string input = dir / "answers.txt";
  WriteFileBytes(input, answers);
  int fd = open(input.c_str(), O_RDONLY);
  // Saved on the first call alone; a second Feed would otherwise save the previous answers file as
  // the original input.
  if (saved_stdin < 0) saved_stdin = dup(0);
  dup2(fd, 0);
  close(fd);
}

std::string InProcess::Var(const char* name) {
  const char* value = platform::LookupVariable(name);
  return value ? value : "<absent>";
}

}  // namespace vyn::testing
