// Batch files in the built-in interpreter: a command that names NAME.BAT (or NAME, when
// NAME.BAT exists) runs the file's lines one by one, as COMMAND.COM does. Each line is read
// afresh at its offset, so a batch file that deletes itself ends there, silently. %0 to %9
// are the batch's name and arguments, %NAME% a variable (an absent one is nothing), %% one %.
// Lines are not echoed (as under ECHO OFF), a line starting with : is a label, and a line
// that runs another batch file goes on with it, as DOS does not return to the first.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/common/ascii_case.h"
#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/drive_map.h"
#include "platform/environment.h"

namespace vyn::platform {
namespace {

constexpr size_t kLongestLine = 1024;  // a longer line is read as several
constexpr int kMostTransfers = 1000;

// The line at `offset` of the host file, without its line end; false at the end of the
// file, at a Ctrl-Z, or when the file is gone.
bool ReadBatchLine(const std::string& host, off_t& offset, std::string& line) {
  int fd;
  do {
    fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  char buffer[kLongestLine];
  ssize_t got;
  do {
    got = pread(fd, buffer, sizeof buffer, offset);
  } while (got < 0 && errno == EINTR);
  close(fd);
  if (got <= 0 || buffer[0] == 0x1A) return false;
  size_t end = 0;
  while (end < static_cast<size_t>(got) && buffer[end] != '\n' && buffer[end] != 0x1A) ++end;
  offset +=
      static_cast<off_t>(end < static_cast<size_t>(got) && buffer[end] == '\n' ? end + 1 : end);
  line.assign(buffer, end);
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
  if (ResolveDosPath(name.c_str(), path) && path.device == Device::kNone &&
      access(path.host.c_str(), R_OK) == 0)
    batch.host = path.host;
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
