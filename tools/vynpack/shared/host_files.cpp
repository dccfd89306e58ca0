// Host files through POSIX calls, so that a directory or FIFO gives an error code to
// report instead of a stream exception; a FIFO is opened without blocking and refused.
#include "shared/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vyn::pack {
namespace {

// Reads inputs whole, checks and writes outputs and creates directories, turning errno into text
// for the caller. ReadInputFile hands back the identity of the file it read, and OutputProblem
// compares an output path with such identities. That check has to come before WriteWholeFile,
// whose open truncates a file already there and would destroy an input given as the output.
constexpr mode_t kFileMode = 0644;
constexpr mode_t kDirectoryMode = 0755;
constexpr size_t kReadChunk = 1 << 16;

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  for (;;) {
    const size_t used = bytes.size();
    // Grown by a whole chunk for read to fill, then cut to what arrived: 100 bytes read into an
    // empty vector leave a size of 100, not 65536.
    bytes.resize(used + kReadChunk);
    const ssize_t n = read(fd, bytes.data() + used, kReadChunk);
    if (n < 0 && errno == EINTR) {
      bytes.resize(used);
      continue;
    }
    bytes.resize(used + static_cast<size_t>(n < 0 ? 0 : n));
    if (n <= 0) return n == 0;
  }
}

}  // namespace

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotAFile(mode_t mode) {
  const std::string kind = KindOf(mode);
  // KindOf's last answer already begins with "not", and the prefix test keeps ", not a file" off
  // it. A new wording there has to keep that beginning.
  return kind.starts_with("not") ? "it is " + kind : "it is " + kind + ", not a file";
}

std::optional<InputFile> ReadInputFile(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read it: " + std::string(strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  InputFile file;
  // Asks the open descriptor, not the path, so the file checked and identified is the one that is
  // read, even if the path is renamed meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISREG(info.st_mode) ? "cannot read it: " + std::string(strerror(errno))
                                  : NotAFile(info.st_mode);
    close(fd);
    return std::nullopt;
  }
  file.identity = {info.st_dev, info.st_ino};
  const bool read_all = ReadAll(fd, file.bytes);
  // Saved before close, which may change errno.
  const int read_errno = errno;
  close(fd);
  if (!read_all) {
    error = "cannot read it: " + std::string(strerror(read_errno));
    return std::nullopt;
  }
  return file;
}

std::optional<FileIdentity> IdentifyPath(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<std::string> OutputProblem(const std::string& path,
                                         const std::vector<FileIdentity>& inputs,
                                         const std::vector<std::string>& input_names) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A missing file is no obstacle; other failures, such as a parent that cannot be searched, are
    // reported.
    if (errno == ENOENT) return std::nullopt;
    return "cannot write it: " + std::string(strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return NotAFile(info.st_mode);
  const FileIdentity output{info.st_dev, info.st_ino};
  for (size_t i = 0; i < inputs.size(); ++i) {
    // The two vectors run in parallel: input_names needs an entry for each input.
    if (inputs[i] == output) return "it is the " + input_names[i] + "; nothing written";
  }
  return std::nullopt;
}

bool MakeDirectories(const std::string& path, std::string& error) {
  // Starts at 1 to step over a leading slash. "/a/b" gives "/a" and then "/a/b": at npos substr
  // takes the whole path, and the loop ends after it.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    struct stat info {};
    if (!part.empty() && stat(part.c_str(), &info) != 0) {
      // EEXIST is accepted because another process may create the directory between stat and
      // mkdir.
      if (mkdir(part.c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
        error = "cannot create the directory '" + part + "': " + strerror(errno);
        return false;
      }
    } else if (!part.empty() && !S_ISDIR(info.st_mode)) {
      error = "'" + part + "' is " + KindOf(info.st_mode) + ", not a directory";
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, kFileMode);
  // Returns before the unlink below, so a path that could not be opened is left as it was.
  if (fd < 0) {
    error = strerror(errno);
    return false;
  }
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  size_t left = size;
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += n;
    left -= static_cast<size_t>(n);
  }
  const int write_errno = left == 0 ? 0 : (errno != 0 ? errno : ENOSPC);
  // Some file systems report a failed write only at close, so a failure here also discards the
  // file.
  const bool closed = close(fd) == 0;
  if (left == 0 && closed) return true;
  error = strerror(left != 0 ? write_errno : errno);
  unlink(path.c_str());
  return false;
}

}  // namespace vyn::pack
