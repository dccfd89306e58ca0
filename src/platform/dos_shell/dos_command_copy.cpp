// COPY SOURCE [TARGET]: SOURCE is a file, a pattern with * and ?, a directory (all its
// files) or CON (standard input up to its end or a ^Z). TARGET is a directory (the
// current one when missing), a mask such as *.BAK, or a file; several sources copied to
// one file are joined into it. A pattern lists each name it copies; the count follows.
// A copy keeps the source's modification time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/common/format_text.h"
#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/dos_wildcards.h"

namespace vyn::platform {
namespace {

constexpr char kEndOfText = 0x1A;

struct Source {
  std::string host;  // empty for CON
  std::string name;
};

bool SameFile(const std::string& host, const std::string& dos_target) {
  ResolvedPath target;
  struct stat a, b;
  return ResolveDosPath(dos_target.c_str(), target) && stat(host.c_str(), &a) == 0 &&
         stat(target.host.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Appends the source to the open target; false when the target took less than was read.
bool CopyBytes(ShellCommand& command, const Source& source, DosFile& target) {
  const int fd = source.host.empty() ? command.input_fd : open(source.host.c_str(), O_RDONLY);
  if (fd < 0) return true;
  char buffer[8192];
  bool full = false;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t count = static_cast<size_t>(n);
    if (source.host.empty()) {
      for (size_t i = 0; i < count; ++i) {
        if (buffer[i] == kEndOfText) count = i;
      }
    }
    if (WriteFile(target, buffer, count) < count) full = true;
    if (full || count < static_cast<size_t>(n)) break;
  }
  if (!source.host.empty()) close(fd);
  return !full;
}

// A regular target takes the source's times; NUL (the host's /dev/null) keeps its own.
void KeepTime(const Source& source, DosFile& target) {
  struct stat info, written;
  if (source.host.empty() || target.console || stat(source.host.c_str(), &info) != 0) return;
  if (fstat(static_cast<int>(target.handle), &written) != 0 || !S_ISREG(written.st_mode)) return;
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  futimens(static_cast<int>(target.handle), times);
}

// Copies `sources` into the one file `target`; false after a message.
bool CopyInto(ShellCommand& command, const std::vector<Source>& sources,
              const std::string& target) {
  for (const Source& source : sources) {
    if (!source.host.empty() && SameFile(source.host, target)) {
      ShellMessage(shell_text::kCopiedOntoItself);
      return false;
    }
  }
  DosFile file;
  if (!CreateTarget(target.c_str(), file)) {
    ShellMessage(shell_text::kFileCreationError);
    return false;
  }
  bool ok = true;
  for (const Source& source : sources) ok = ok && CopyBytes(command, source, file);
  if (!ok) ShellMessage(shell_text::kInsufficientDiskSpace);
  if (ok && sources.size() == 1) KeepTime(sources[0], file);
  CloseFile(file);
  return ok;
}

// The sources named by the first argument; false when there are none.
bool FindSources(const std::string& argument, std::vector<Source>& sources, bool& listed) {
  if (EqualsIgnoringCase(argument.c_str(), "CON")) {
    sources.push_back({"", "CON"});
    return true;
  }
  std::string pattern = argument;
  ResolvedPath path;
  struct stat info;
  if (!HasWildcards(pattern) && ResolveDosPath(pattern.c_str(), path) &&
      stat(path.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    pattern = DosPathIn(path, "*.*");
  }
  listed = HasWildcards(pattern);
  PatternMatches matches;
  if (!FindMatches(pattern, matches)) return false;
  for (const std::string& name : matches.names) {
    sources.push_back({matches.directory.host + "/" + name, name});
  }
  return !sources.empty();
}

bool IsDirectoryTarget(const std::string& target, ResolvedPath& path) {
  struct stat info;
  if (!ResolveDosPath(target.c_str(), path)) return false;
  if (path.device != Device::kNone) return false;
  return stat(path.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Report(ShellCommand& command, int copied) {
  char line[64];
  FormatInto(line, sizeof line, shell_text::kFilesCopied, copied);
  ShellWrite(command, line);
}

}  // namespace

int CopyCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 1, arguments)) return 1;
  const std::string target = arguments.size() > 1 ? arguments[1] : ".";
  if (!CheckDrive(target)) return 1;
  std::vector<Source> sources;
  bool listed = false;
  if (!FindSources(arguments[0], sources, listed)) {
    ShellMessage(shell_text::kFileNotFound);
    Report(command, 0);
    return 1;
  }
  ResolvedPath directory;
  const bool into_directory = IsDirectoryTarget(target, directory);
  const bool masked = !into_directory && HasWildcards(target);
  if (!into_directory && !masked) {
    for (const Source& source : sources) {
      if (listed) ShellWrite(command, source.name + "\n");
    }
    bool ok = CopyInto(command, sources, target);
    Report(command, ok ? 1 : 0);
    return ok ? 0 : 1;
  }
  PatternMatches mask;
  if (masked && !FindMatches(target, mask)) {
    ShellMessage(shell_text::kInvalidDirectory);
    Report(command, 0);
    return 1;
  }
  int copied = 0;
  for (const Source& source : sources) {
    if (listed) ShellWrite(command, source.name + "\n");
    std::string name = masked ? ApplyNameMask(mask.pattern, source.name) : source.name;
    const ResolvedPath& place = masked ? mask.directory : directory;
    if (CopyInto(command, {source}, DosPathIn(place, name))) ++copied;
  }
  Report(command, copied);
  return copied == static_cast<int>(sources.size()) ? 0 : 1;
}

}  // namespace vyn::platform
