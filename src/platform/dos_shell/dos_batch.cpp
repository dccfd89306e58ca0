// Batch files in the built-in interpreter: a command naming NAME.BAT (or NAME, when NAME.BAT
// exists, a regular file) runs its lines one by one, as COMMAND.COM does, each read afresh,
// so one that deletes itself ends there, silently; a line's bytes past 1024 are passed over.
// %0 to %9 are the name and arguments, %NAME% a variable (an absent one is nothing), %% one %.
// Lines are not echoed (as under ECHO OFF), a line starting with : is a label, and a line
// that runs another batch file goes on with it, as DOS does not return to the first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/common/ascii_case.h"
#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/drive_map.h"
#include "platform/environment.h"

namespace vyn::platform {
namespace {

constexpr size_t kLongestLine = 1024;  // the rest of a longer line is passed over, as DOS does
constexpr int kMostTransfers = 1000;

// An open regular file of `host`, or -1: a folder, a FIFO (never waited for) or a device
// is no batch file.
int OpenBatchFile(const std::string& host) {
  int fd;
  do {
    fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  ssize_t got;
  do {
    got = pread(fd, buffer, size, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

// The offset just past the line end (or at the Ctrl-Z, or the file's end) from `offset` on.
off_t SkipRestOfLine(int fd, off_t offset) {
  char buffer[kLongestLine];
  for (ssize_t got; (got = ReadAt(fd, buffer, sizeof buffer, offset)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') return offset + i + 1;
      if (buffer[i] == 0x1A) return offset + i;
    }
    offset += got;
  }
  return offset;
}

// The line at `offset` of the host file, without its line end and cut at kLongestLine
// bytes; false at the end of the file, at a Ctrl-Z, or when the file is gone.
bool ReadBatchLine(const std::string& host, off_t& offset, std::string& line) {
  const int fd = OpenBatchFile(host);
  if (fd < 0) return false;
  char buffer[kLongestLine];
  const ssize_t got = ReadAt(fd, buffer, sizeof buffer, offset);
  if (got <= 0 || buffer[0] == 0x1A) {
    close(fd);
    return false;
  }
  size_t end = 0;
  while (end < static_cast<size_t>(got) && buffer[end] != '\n' && buffer[end] != 0x1A) ++end;
  line.assign(buffer, end);
  if (end == static_cast<size_t>(got)) {
    offset = SkipRestOfLine(fd, offset + got);
  } else {
    offset += static_cast<off_t>(buffer[end] == '\n' ? end + 1 : end);
  }
  close(fd);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The line with %0 to %9, %NAME% and %% replaced.
std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '0' && next <= '9') {
      const size_t n = static_cast<size_t>(next - '0');
      if (n < arguments.size()) out += arguments[n];
      ++i;
    } else if (const size_t close = line.find('%', i + 1); close != std::string::npos) {
      std::string name = line.substr(i + 1, close - i - 1);
      UpperCaseAscii(name);
      if (const char* value = LookupVariable(name.c_str())) out += value;
      i = close;
    }
  }
  return out;
}

bool EndsWithBatch(const std::string& name) {
  return name.size() > 4 && EqualsIgnoringCase(name.c_str() + name.size() - 4, ".BAT");
}

}  // namespace

BatchFile FindBatchFile(const std::string& text) {
  BatchFile batch;
  for (size_t at = 0; (at = text.find_first_not_of(" \t", at)) != std::string::npos;) {
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    batch.arguments.push_back(text.substr(at, end - at));
    at = end;
  }
  if (batch.arguments.empty()) return batch;
  const std::string& word = batch.arguments[0];
  const std::string name = EndsWithBatch(word) ? word : word + ".BAT";
  ResolvedPath path;
  if (!ResolveDosPath(name.c_str(), path) || path.device != Device::kNone) return batch;
  if (const int fd = OpenBatchFile(path.host); fd >= 0) {
    close(fd);
    batch.host = path.host;
  }
  return batch;
}

int RunBatchFile(BatchFile batch, int (*run_line)(const char* line, BatchFile* next)) {
  off_t offset = 0;
  int status = 0;
  int transfers = 0;
  for (std::string line; ReadBatchLine(batch.host, offset, line);) {
    const std::string expanded = ExpandBatchLine(line, batch.arguments);
    const size_t start = expanded.find_first_not_of(" \t@");
    if (start == std::string::npos || expanded[start] == ':') continue;
    BatchFile next;
    status = run_line(expanded.c_str() + start, &next);
    if (next.host.empty()) continue;
    if (++transfers > kMostTransfers) break;
    batch = std::move(next);
    offset = 0;
  }
  return status;
}

}  // namespace vyn::platform
