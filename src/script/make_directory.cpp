// MakeDestinationDirectory: test DIR\NUL; if missing, try to make the text before every
// backslash in turn, ignoring each result; test again; fail only if still missing.
#include "script/make_directory.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "script/variables.h"
#include "startup/messages.h"
#include "startup/program_end.h"

namespace vyn::script {
namespace {

// The path and the device name appended for the test share a 260-byte buffer.
constexpr size_t kDestinationLimit = 256;

bool DirectoryExists(const std::string& path) {
  return platform::PathExists((path + "NUL").c_str());
}

}  // namespace

void MakeDestinationDirectory() {
  std::string path = std::string(GetVariableOrEmpty("IDDSK")) + GetVariableOrEmpty("IDDIR_");
  // A longer destination is refused as one that cannot be made.
  if (path.size() > kDestinationLimit) {
    startup::FatalMessage(text::kCouldNotCreateDirectory, path.c_str());
  }
  if (DirectoryExists(path)) return;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\') platform::MakeDirectory(path.substr(0, i).c_str());
  }
  if (DirectoryExists(path)) return;
  startup::FatalMessage(text::kCouldNotCreateDirectory, path.c_str());
}

}  // namespace vyn::script
