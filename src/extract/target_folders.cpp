// MakeTargetFolders: one existence test (FOLDER\NUL) for a target whose folder is there;
// otherwise an attempt at every level from the top, as MAKE_DIR does.
#include "extract/target_folders.h"

#include <cstring>

#include "extract/file_record_layout.h"
#include "platform/common/path_folders.h"
#include "platform/files.h"

namespace vyn::extract {

void MakeTargetFolders(const char* path) {
  size_t folder_end = 0;  // just behind the last separator; 0 when there is none
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (platform::IsPathSeparator(path[i])) folder_end = i + 1;
  }
  if (folder_end == 0 || platform::NamesDevice(path)) return;
  char folder[kTargetPathSize + sizeof "NUL"];
  if (folder_end >= kTargetPathSize) return;  // not a target any platform could create
  memcpy(folder, path, folder_end);
  if (platform::FolderExists(folder, folder_end)) return;
  platform::MakeEveryFolderOf(folder);
}

}  // namespace vyn::extract
