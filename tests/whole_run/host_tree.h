// What a host folder holds after a run: its regular files with their bytes and its
// folders, by path relative to the folder ('/' between names); links are left out.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "installer_run.h"

namespace vyn::testing {

struct Tree {
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
};

inline Tree TreeBelow(const std::string& root) {
  namespace fs = std::filesystem;
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) tree.folders.insert(name);
    if (entry.is_regular_file()) tree.files[name] = ReadFileBytes(entry.path().string());
  }
  return tree;
}

}  // namespace vyn::testing
