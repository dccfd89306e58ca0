// Files, directories and stamps on the host, reached through the drive mapping.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/console.h"
#include "platform/dos_shell/drive_map.h"

namespace vyn::platform {
namespace {

// The descriptor a file's handle holds on POSIX.
int Descriptor(const DosFile& file) {
  return static_cast<int>(file.handle);
}

bool IsReadOnly(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR);
}

std::string ParentOf(const ResolvedPath& path) {
  std::string host = path.host;
  size_t slash = host.find_last_of('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The file starts like a program: "#!" (a script for an interpreter) or an ELF header
// (7F 'E' 'L' 'F').
bool StartsLikeProgram(const uint8_t* start, size_t count) {
  if (count >= 2 && start[0] == '#' && start[1] == '!') return true;
  return count == 4 && start[0] == 0x7F && start[1] == 'E' && start[2] == 'L' && start[3] == 'F';
}

// Only regular files are truncated and stamped; /dev/null and other devices are left alone.
bool IsRegularFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// A regular file that holds bytes: one that a target must be truncated for. A new or empty
// file is left as it is: truncating it changes nothing, and on ext4 a truncation to 0 makes
// the close start writing the file back at once, on the installer's one committing thread.
bool IsNonEmptyRegularFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

bool DeviceDirectoryExists(const ResolvedPath& path) {
  struct stat info;
  return stat(ParentOf(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateTarget(const char* dos_path, DosFile& file) {
  file = DosFile{};
  ResolvedPath path;
  if (!ResolveDosPath(dos_path, path)) return false;
  if (path.device != Device::kNone && !DeviceDirectoryExists(path)) return false;
  if (path.device == Device::kConsole) {
    file.console = true;
    return true;
  }
  const std::string host = path.device == Device::kNull ? "/dev/null" : path.host;
  if (IsReadOnly(host)) return false;
  int fd;
  do {
    fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  if (IsNonEmptyRegularFile(fd) && ftruncate(fd, 0) != 0) {
    close(fd);
    return false;
  }
  file.handle = fd;
  return true;
}

size_t WriteFile(DosFile& file, const void* bytes, size_t count) {
  if (file.console) {
    ConsoleWrite(bytes, count);
    return count;
  }
  const char* data = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(Descriptor(file), data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

long DosStampToHostTime(uint16_t time, uint16_t date) {
  struct tm parts {};
  parts.tm_sec = (time & 0x1F) * 2;
  parts.tm_min = (time >> 5) & 0x3F;
  parts.tm_hour = time >> 11;
  parts.tm_mday = date & 0x1F;
  parts.tm_mon = ((date >> 5) & 0x0F) - 1;
  parts.tm_year = (date >> 9) + 80;
  parts.tm_isdst = -1;
  return static_cast<long>(mktime(&parts));
}

int SetFileDateTime(DosFile& file, uint16_t time, uint16_t date) {
  if (file.console || !IsRegularFile(Descriptor(file))) return 0;
  struct timespec times[2];
  times[0].tv_sec = DosStampToHostTime(time, date);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return futimens(Descriptor(file), times) == 0 ? 0 : -1;
}

// Called after the first block, so the file was created 0666 & ~umask like any other
// (creating it 0777 would make every file executable until its first bytes are known). An
// existing file keeps its read bits and gains execute where it has read. The umask is read
// by setting it and setting it back: only this thread makes files. A refused fchmod (a file
// of another owner) leaves the mode as it was, unreported, as a stamp that cannot be set is.
void MarkIfProgram(DosFile& file, const uint8_t* start, size_t count) {
  if (!StartsLikeProgram(start, count)) return;
  struct stat info;
  if (file.console || fstat(Descriptor(file), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const mode_t mask = umask(0);
  umask(mask);
  const mode_t readable_by = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  const mode_t execute = (readable_by >> 2) & ~mask;
  if ((info.st_mode & execute) != execute)
    fchmod(Descriptor(file), (info.st_mode & 07777) | execute);
}

void CloseFile(DosFile& file) {
  if (!file.console && file.handle >= 0) close(Descriptor(file));
  file = DosFile{};
}

bool MakeDirectory(const char* dos_path) {
  ResolvedPath path;
  if (!ResolveDosPath(dos_path, path) || path.components.empty()) return false;
  return mkdir(path.host.c_str(), 0777) == 0;
}

bool PathExists(const char* dos_path) {
  ResolvedPath path;
  if (!ResolveDosPath(dos_path, path)) return false;
  if (path.device != Device::kNone) return DeviceDirectoryExists(path);
  struct stat info;
  return stat(path.host.c_str(), &info) == 0;
}

bool NamesDevice(const char* dos_path) {
  ResolvedPath path;
  return ResolveDosPath(dos_path, path) && path.device != Device::kNone;
}

}  // namespace vyn::platform

namespace vyn::platform {

size_t WriteInput(DosFile& file, InputBytes bytes, size_t count) {
  return WriteFile(file, bytes, count);
}

}  // namespace vyn::platform
