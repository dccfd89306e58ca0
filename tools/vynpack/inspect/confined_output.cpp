// Confined output: openat2 through syscall() (the C library may not wrap it), openat with
// O_NOFOLLOW on kernels without it, and mkdirat for a missing folder, each on one name
// relative to the folder above it. A link is told from other failures by fstatat with
// AT_SYMLINK_NOFOLLOW, so that the message says what is there.
#include "inspect/confined_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace vyn::pack {
namespace {

constexpr mode_t kDirectoryMode = 0755;
// A folder handle is used to reach names only, so it needs search permission, not read.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
std::atomic<bool> g_no_openat2{false};  // the kernel said ENOSYS once

int OpenAt2(int folder, const std::string& name, int flags, mode_t mode) {
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
  struct open_how how {};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  return static_cast<int>(syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how));
#else
  (void)folder, (void)name, (void)flags, (void)mode;
  errno = ENOSYS;
  return -1;
#endif
}

// Why `name` in `folder` is no folder to write into: a link, or not a directory.
std::string NotAFolder(int folder, const std::string& name, const std::string& shown,
                       int open_errno) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return "cannot open the directory '" + shown + "': " + strerror(open_errno);
  if (S_ISLNK(info.st_mode)) return "'" + shown + "' is " + kLinkLeftAlone;
  if (!S_ISDIR(info.st_mode))
    return "'" + shown + "' is " + KindOf(info.st_mode) + ", not a directory";
  return "cannot open the directory '" + shown + "': " + strerror(open_errno);
}

}  // namespace

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(other.fd_), shown_(std::move(other.shown_)) {
  other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    shown_ = std::move(other.shown_);
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

int OpenBeneathByOpenat(int folder, const std::string& name, int flags, mode_t mode) {
  return openat(folder, name.c_str(), flags | O_NOFOLLOW, mode);
}

int OpenBeneath(int folder, const std::string& name, int flags, mode_t mode) {
  if (!g_no_openat2.load()) {
    const int fd = OpenAt2(folder, name, flags, mode);
    if (fd >= 0 || errno != ENOSYS) return fd;
    g_no_openat2.store(true);
  }
  return OpenBeneathByOpenat(folder, name, flags, mode);
}

FolderHandle OpenOutputDirectory(const std::string& path, std::string& error) {
  if (!MakeDirectories(path, error)) return {};
  const int fd = open(path.c_str(), kFolderFlags);
  if (fd < 0) {
    error = "cannot open the directory '" + path + "': " + strerror(errno);
    return {};
  }
  return FolderHandle(fd, path);
}

FolderHandle OpenFolderBeneath(const FolderHandle& root, const std::vector<std::string>& parts,
                               std::string& error) {
  FolderHandle folder(fcntl(root.fd(), F_DUPFD_CLOEXEC, 0), root.shown());
  for (const std::string& part : parts) {
    const std::string shown = folder.Child(part);
    if (mkdirat(folder.fd(), part.c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
      error = "cannot create the directory '" + shown + "': " + strerror(errno);
      return {};
    }
    const int fd = OpenBeneath(folder.fd(), part, kFolderFlags, 0);
    if (fd < 0) {
      error = NotAFolder(folder.fd(), part, shown, errno);
      return {};
    }
    folder = FolderHandle(fd, shown);
  }
  return folder;
}

std::optional<std::string> ConfinedOutputProblem(const FolderHandle& folder,
                                                 const std::string& name,
                                                 const FileIdentity& input) {
  struct stat info {};
  if (fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return "cannot write it: " + std::string(strerror(errno));
  }
  if (S_ISLNK(info.st_mode)) return "it is " + std::string(kLinkLeftAlone);
  if (!S_ISREG(info.st_mode)) return NotAFile(info.st_mode);
  if (FileIdentity{info.st_dev, info.st_ino} == input) return "it is the package; nothing written";
  return std::nullopt;
}

bool DetachHardLinks(const FolderHandle& folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(info.st_mode) || info.st_nlink < 2) return false;
  return unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

}  // namespace vyn::pack
