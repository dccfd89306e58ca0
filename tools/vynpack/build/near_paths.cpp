// "did you mean" for a source path that does not exist: the path walked part by part from
// the script's folder, each missing part replaced by the nearest name its folder holds
// (SQCFG.COM for SQCFG.CMO, src/ for scr/), so a typo anywhere in the path is named.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "build/did_you_mean.h"

namespace vyn::pack {
namespace {

namespace fs = std::filesystem;

// Edits a name may be away from what the folder holds: a short name has few letters to spare.
size_t EditsAllowed(const std::string& name) {
  return name.size() <= 5 ? 1 : 2;
}

// The names `folder` holds, listed once a run: a script's many missing FROM paths into one
// big folder would list it again for each.
const std::vector<std::string>& EntriesOf(const fs::path& folder) {
  static std::map<std::string, std::vector<std::string>> listed;
  const auto [at, added] = listed.try_emplace(folder.lexically_normal().string());
  std::error_code error;
  if (added) {
    for (const auto& entry : fs::directory_iterator(folder, error))
      at->second.push_back(entry.path().filename());
  }
  return at->second;
}

// The entry of `folder` nearest to `name`, or empty.
std::string NearestEntry(const fs::path& folder, const std::string& name) {
  return NearestIgnoringCase(name, EntriesOf(folder), EditsAllowed(name));
}

}  // namespace

std::string NearestPath(const std::string& folder, const std::string& path, bool want_folder) {
  const bool absolute = path.starts_with('/');
  fs::path at = absolute ? fs::path("/") : fs::path(folder);
  std::string written = absolute ? "/" : "";
  bool replaced = false;
  for (size_t start = absolute ? 1 : 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, end - start);
    std::error_code error;
    if (!part.empty() && part != "." && part != ".." && !fs::exists(at / part, error)) {
      part = NearestEntry(at, part);
      if (part.empty()) return "";
      replaced = true;
    }
    at /= part;
    written += part + (end < path.size() ? "/" : "");
    start = end + 1;
  }
  struct stat info {};
  if (!replaced || stat(at.c_str(), &info) != 0) return "";
  return (want_folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) ? written : "";
}

}  // namespace vyn::pack
