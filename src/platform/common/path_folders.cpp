// MakeEveryFolderOf: one make-directory call for each separator of the path; FolderExists:
// the test of FOLDER\NUL.
#include "platform/common/path_folders.h"

#include <cstring>

#include "platform/files.h"

namespace vyn::platform {

void MakeEveryFolderOf(char* path) {
  for (char* at = path; *at != '\0'; ++at) {
    if (!IsPathSeparator(*at)) continue;
    const char separator = *at;
    *at = '\0';
    MakeDirectory(path);
    *at = separator;
  }
}

bool FolderExists(char* path, size_t length) {
  memcpy(path + length, "NUL", sizeof "NUL");
  const bool exists = PathExists(path);
  path[length] = '\0';
  return exists;
}

}  // namespace vyn::platform
