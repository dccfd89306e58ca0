// The host files vynpack reads and writes, checked before use: an input must be a readable
// regular file (a directory, a FIFO or a device is named as such), an output must not be
// one of the inputs (compared by device and inode, so links and other spellings count).
// Every failure is a message for the caller, never an exception.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file read whole, with the identity of what was read.
struct InputFile {
  std::vector<uint8_t> bytes;
  FileIdentity identity;
};

// What a path of `mode` is, in words: "a file", "a directory", "a FIFO"...
std::string KindOf(mode_t mode);

// "it is a directory, not a file" and the like, for a path that is not a regular file.
std::string NotAFile(mode_t mode);

// Reads `path` whole; empty with `error` set ("is a directory", "cannot read it: ...").
std::optional<InputFile> ReadInputFile(const std::string& path, std::string& error);

// The identity of what `path` names now, following links; empty when nothing is there.
std::optional<FileIdentity> IdentifyPath(const std::string& path);

// Empty when `path` may be written as an output file: nothing is there yet, or a regular
// file that is none of `inputs`. Otherwise the reason, naming the input by `input_names`.
std::optional<std::string> OutputProblem(const std::string& path,
                                         const std::vector<FileIdentity>& inputs,
                                         const std::vector<std::string>& input_names);

// Creates `path` and its missing parents; false with `error` set when a part exists and
// is not a directory, or cannot be created.
bool MakeDirectories(const std::string& path, std::string& error);

// Writes `bytes` to `path` (created or truncated); false with `error` set when they could
// not all be written, in which case the partial file is removed.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error);

}  // namespace vyn::pack
