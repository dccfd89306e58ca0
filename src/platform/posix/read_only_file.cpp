// The program's own file, read-only, through plain descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files.h"

// The seal checker's answer (posix/seal_entry.cpp), linked into the installer alone: other
// programs over this platform (vynpack, the tests) have no seal and read to the end.
extern "C" __attribute__((weak)) uint64_t vyn_sealed_end();

namespace vyn::platform {

namespace {

// The descriptor a file's handle holds on POSIX.
int Descriptor(const ReadOnlyFile& file) {
  return static_cast<int>(file.handle);
}

// An empty read before the length the file had at open: it shrank.
bool EndsEarly(ReadOnlyFile& file) {
  const off_t here = lseek(Descriptor(file), 0, SEEK_CUR);
  return here >= 0 && static_cast<uint64_t>(here) < file.length;
}

size_t Fault(ReadOnlyFile& file) {
  if (file.on_read_fault != nullptr) file.on_read_fault();
  return 0;
}

}  // namespace

ByteCount SealedEnd() {
  return vyn_sealed_end != nullptr ? vyn_sealed_end() : UINT64_MAX;
}

bool OpenReadOnly(const char* path, ReadOnlyFile& file) {
  file.handle = open(path, O_RDONLY | O_CLOEXEC);
  if (file.handle < 0) return false;
  if (!FileLength(file, file.length)) file.length = 0;
  return true;
}

size_t ReadSome(ReadOnlyFile& file, void* buffer, size_t count) {
  for (;;) {
    const ssize_t n = read(Descriptor(file), buffer, count);
    if (n > 0 || (n == 0 && (count == 0 || !EndsEarly(file)))) return static_cast<size_t>(n);
    if (n == 0 || errno != EINTR) return Fault(file);
  }
}

size_t ReadInput(ReadOnlyFile& file, InputBuffer buffer, size_t count) {
  return ReadSome(file, buffer, count);
}

bool SeekTo(ReadOnlyFile& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool SeekForward(ReadOnlyFile& file, uint32_t count) {
  return lseek(Descriptor(file), static_cast<off_t>(count), SEEK_CUR) >= 0;
}

bool FileLength(ReadOnlyFile& file, uint64_t& length) {
  struct stat info;
  if (fstat(Descriptor(file), &info) != 0) return false;
  length = static_cast<uint64_t>(info.st_size);
  return true;
}

}  // namespace vyn::platform
