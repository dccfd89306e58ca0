// StreamedFile: writes through one descriptor; the first failed write is remembered and
// ends the file with its reason (a short write with no error is a full disk).
#include "inspect/streamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "inspect/confined_output.h"
#include "inspect/mapping_guard.h"

namespace vyn::pack {
namespace {

constexpr mode_t kFileMode = 0644;
// O_NONBLOCK makes opening a FIFO without a reader fail at once instead of hanging.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC;

}  // namespace

// An object still open is closed here and the reason for a failure is dropped, so a caller that
// needs the outcome calls Close itself.
StreamedFile::~StreamedFile() {
  std::string ignored;
  if (fd_ >= 0) Close(ignored);
}

bool StreamedFile::Open(const std::string& path, std::string& error) {
  folder_ = AT_FDCWD;
  path_ = path;
  fd_ = open(path.c_str(), kOpenFlags, kFileMode);
  return Opened(error);
}

bool StreamedFile::OpenIn(int folder, const std::string& name, std::string& error) {
  folder_ = folder;
  path_ = name;
  fd_ = OpenBeneath(folder, name, kOpenFlags, kFileMode);
  return Opened(error);
}

bool StreamedFile::Opened(std::string& error) {
  write_errno_ = 0;
  if (fd_ < 0) {
    error = strerror(errno);
    return false;
  }
  // The guard keeps this pointer, so path_ must not change until Close has cleared it.
  SetPartialOutput(folder_, path_.c_str());
  return true;
}

// A partial write moves on to the rest: if 6 of 10 bytes are taken, the next call offers the
// remaining 4. An interrupted call is repeated, while any other failure stays in write_errno_ and
// stops later pieces too.
bool StreamedFile::Append(const void* bytes, size_t size) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (write_errno_ == 0 && size > 0) {
    const ssize_t n = write(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      write_errno_ = n < 0 && errno != 0 ? errno : ENOSPC;
      break;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return write_errno_ == 0;
}

bool StreamedFile::Close(std::string& error) {
  const bool closed = close(fd_) == 0;
  // errno is saved before the calls below can change it.
  const int close_errno = errno;
  // The descriptor counts as gone even when close reports an error, so the destructor does not
  // close it a second time.
  fd_ = -1;
  SetPartialOutput(AT_FDCWD, nullptr);
  if (write_errno_ == 0 && closed) return true;
  // A failed write is reported ahead of a failed close, since it came first. Either one removes
  // the file, even if the close itself succeeded.
  error = strerror(write_errno_ != 0 ? write_errno_ : close_errno);
  unlinkat(folder_, path_.c_str(), 0);
  return false;
}

}  // namespace vyn::pack
