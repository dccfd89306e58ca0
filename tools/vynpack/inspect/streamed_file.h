// A file written piece by piece with WriteWholeFile's rules: created or truncated, and
// removed again when a piece cannot be written whole or the file does not close cleanly,
// so that either all of it is there or nothing is.
#pragma once

#include <cstddef>
#include <string>

namespace vyn::pack {

class StreamedFile {
 public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile();

  // False with `error` set when the file cannot be created.
  bool Open(const std::string& path, std::string& error);
  // The same for `name` in the directory `folder`, opened without following a link
  // (OpenBeneath); removal also goes through `folder`, which must stay open until Close.
  bool OpenIn(int folder, const std::string& name, std::string& error);
  // False once a write has failed; later pieces are not written.
  bool Append(const void* bytes, size_t size);
  // True when every piece was written and the file closed; else the file is removed and
  // `error` says why.
  bool Close(std::string& error);

 private:
  bool Opened(std::string& error);

  int folder_ = -1;  // AT_FDCWD for a path
  std::string path_;
  int fd_ = -1;
  int write_errno_ = 0;
};

}  // namespace vyn::pack
