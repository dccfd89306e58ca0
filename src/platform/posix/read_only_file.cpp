// The program's own file, read-only, through plain descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files.h"

namespace vyn::platform {

bool OpenReadOnly(const char* path, ReadOnlyFile& file) {
  file.handle = open(path, O_RDONLY | O_CLOEXEC);
  return file.handle >= 0;
}

size_t ReadSome(ReadOnlyFile& file, void* buffer, size_t count) {
  for (;;) {
    const ssize_t n = read(file.handle, buffer, count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

bool SeekTo(ReadOnlyFile& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return lseek(file.handle, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool SeekForward(ReadOnlyFile& file, uint32_t count) {
  return lseek(file.handle, static_cast<off_t>(count), SEEK_CUR) >= 0;
}

bool FileLength(ReadOnlyFile& file, uint64_t& length) {
  struct stat info;
  if (fstat(file.handle, &info) != 0) return false;
  length = static_cast<uint64_t>(info.st_size);
  return true;
}

}  // namespace vyn::platform
