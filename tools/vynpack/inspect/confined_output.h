// Folders and files written below an output directory that never follow a link: each one
// is opened relative to a directory handle, a name at a time, so that a link already in
// the directory (to a folder or a file, inside or outside it) is named and left alone
// instead of being written through. The directory itself, as the user named it, is opened
// as usual.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "shared/host_files.h"

namespace vyn::pack {

// An open directory and the path that names it in messages; closed by its destructor.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  int fd() const { return fd_; }
  const std::string& shown() const { return shown_; }
  bool open() const { return fd_ >= 0; }
  // The path of `name` in this folder, for messages.
  std::string Child(const std::string& name) const { return shown_ + "/" + name; }

 private:
  int fd_ = -1;
  std::string shown_;
};

// Opens `name` (one part, no separator) in `folder` without following a link, by openat2
// with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, else by openat with
// O_NOFOLLOW; -1 with errno set as openat sets it.
int OpenBeneath(int folder, const std::string& name, int flags, mode_t mode);
// The same by openat and O_NOFOLLOW only, the path taken when openat2 is missing.
int OpenBeneathByOpenat(int folder, const std::string& name, int flags, mode_t mode);

// Opens the directory `path` (created with its parents where missing); closed with
// `error` set when it cannot be made or opened.
FolderHandle OpenOutputDirectory(const std::string& path, std::string& error);

// The folder `parts` below `root`, each part made where missing and opened without
// following a link; closed with `error` set (naming the part's path) when a part is a
// link, is not a directory, or cannot be made.
FolderHandle OpenFolderBeneath(const FolderHandle& root, const std::vector<std::string>& parts,
                               std::string& error);

// Why `name` in `folder` must not be written, or empty: a link, something that is not a
// regular file, or the file `input` (the package being read).
std::optional<std::string> ConfinedOutputProblem(const FolderHandle& folder,
                                                 const std::string& name,
                                                 const FileIdentity& input);

// Removes `name` in `folder` when it is a regular file with other names (hard links), so
// that the file written next is a new one and the file those names share keeps its bytes;
// true when it did.
bool DetachHardLinks(const FolderHandle& folder, const std::string& name);

// What a link met below the output directory is, in messages ("'out/LINK' is ...").
inline constexpr char kLinkLeftAlone[] = "a symbolic link, not followed and left as it is";

}  // namespace vyn::pack
