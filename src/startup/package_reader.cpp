// The package reader over one read-only handle with a forward read buffer. Reading only
// forward lets the buffer serve every operation; a skip beyond the buffer seeks.
#include "startup/package_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "startup/messages.h"
#include "startup/package_start.h"
#include "startup/program_end.h"

namespace vyn::startup {
namespace {

constexpr size_t kReadBufferSize = 64 * 1024;

struct PackageHandle {
  int fd = -1;
  bool at_end = false;  // a read has failed or come back short: every later read does too
  size_t position = 0;  // next unread byte of `buffer`
  size_t filled = 0;
  uint8_t buffer[kReadBufferSize];
};

PackageHandle g_package;

bool Refill() {
  PackageHandle& p = g_package;
  if (p.at_end) return false;
  ssize_t n;
  do {
    n = read(p.fd, p.buffer, kReadBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    p.at_end = true;
    return false;
  }
  p.position = 0;
  p.filled = static_cast<size_t>(n);
  return true;
}

}  // namespace

void OpenPackage(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) FatalMessage("%s", text::kCantOpenPackage);
  g_package.fd = fd;
  g_package.at_end = false;
  g_package.position = 0;
  g_package.filled = 0;
  const uint64_t start = FindPackageStart(fd);
  if (lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0 || start > INT64_MAX) {
    g_package.at_end = true;
  }
}

uint16_t ReadRaw(void* buffer, uint16_t count) {
  PackageHandle& p = g_package;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    if (p.position == p.filled && !Refill()) {
      memset(buffer, 0, count);
      return 0;
    }
    size_t take = p.filled - p.position;
    if (take > count - done) take = count - done;
    memcpy(out + done, p.buffer + p.position, take);
    p.position += take;
    done += take;
  }
  return count;
}

uint8_t ReadByte() {
  uint8_t byte;
  ReadRaw(&byte, 1);
  return byte;
}

uint16_t ReadWord() {
  uint8_t bytes[2];
  ReadRaw(bytes, 2);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

size_t ReadString(char* buffer, size_t size) {
  size_t length = 0;
  for (;;) {
    uint8_t byte = ReadByte();
    if (byte == 0) break;
    if (length + 1 < size) buffer[length] = static_cast<char>(byte);
    ++length;
  }
  buffer[length + 1 < size ? length : size - 1] = '\0';
  return length;
}

void SkipBytes(uint16_t count) {
  PackageHandle& p = g_package;
  size_t in_buffer = p.filled - p.position;
  if (count <= in_buffer) {
    p.position += count;
    return;
  }
  p.position = p.filled;
  if (!p.at_end && lseek(p.fd, static_cast<off_t>(count - in_buffer), SEEK_CUR) < 0) {
    p.at_end = true;
  }
}

}  // namespace vyn::startup
