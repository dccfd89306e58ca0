// MakeEveryFolderOf: one make-directory call for each separator of the path.
#include "platform/path_folders.h"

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

}  // namespace vyn::platform
