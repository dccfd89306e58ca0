// The built-in commands on files: DEL/ERASE, REN/RENAME and TYPE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/dos_wildcards.h"

namespace vyn::platform {
namespace {

constexpr char kEndOfText = 0x1A;

bool IsReadOnly(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR);
}

}  // namespace

// A directory as the argument stands for all its files. Read-only files are left. A second
// name is refused, as DOS does: a path cut at a blank (C:\GAMES\SQ 2\X) is not the folder
// before the blank.
int DeleteCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 1, arguments)) return 1;
  if (arguments.size() > 1) {
    ShellMessage(shell_text::kTooManyParameters);
    return 1;
  }
  std::string pattern = arguments[0];
  ResolvedPath path;
  struct stat info;
  if (!HasWildcards(pattern) && ResolveDosPath(pattern.c_str(), path) &&
      stat(path.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    pattern = DosPathIn(path, "*.*");
  }
  PatternMatches matches;
  if (!FindMatches(pattern, matches) || matches.names.empty()) {
    ShellMessage(shell_text::kFileNotFound);
    return 1;
  }
  int status = 0;
  for (const std::string& name : matches.names) {
    const std::string host = matches.directory.host + "/" + name;
    if (IsReadOnly(host) || unlink(host.c_str()) != 0) {
      ShellMessage(shell_text::kAccessDenied);
      status = 1;
    }
  }
  return status;
}

// REN OLD NEW: NEW is a name (or mask) in OLD's directory, never a path.
int RenameCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 2, arguments)) return 1;
  const std::string& mask = arguments[1];
  if (mask.find_first_of("\\/:") != std::string::npos) {
    ShellMessage(shell_text::kInvalidParameter);
    return 1;
  }
  PatternMatches matches;
  if (!FindMatches(arguments[0], matches) || matches.names.empty()) {
    ShellMessage(shell_text::kDuplicateFileName);  // DOS's one text for both
    return 1;
  }
  int status = 0;
  for (const std::string& name : matches.names) {
    const std::string from = matches.directory.host + "/" + name;
    const std::string new_name = ApplyNameMask(mask, name);
    ResolvedPath to;
    struct stat a, b;
    bool taken = new_name.empty() || new_name == "." || new_name == ".." ||
                 !ResolveDosPath(DosPathIn(matches.directory, new_name).c_str(), to) ||
                 to.device != Device::kNone;
    if (!taken && stat(to.host.c_str(), &b) == 0) {
      taken = stat(from.c_str(), &a) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev;
    }
    const std::string target = matches.directory.host + "/" + new_name;
    if (taken || rename(from.c_str(), target.c_str()) != 0) {
      ShellMessage(shell_text::kDuplicateFileName);
      status = 1;
    }
  }
  return status;
}

// The file's bytes unchanged, up to a ^Z. NUL (in an existing directory) is empty.
int TypeCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 1, arguments)) return 1;
  ResolvedPath path;
  struct stat info;
  int fd = -1;
  const bool named = !HasWildcards(arguments[0]) && ResolveDosPath(arguments[0].c_str(), path);
  if (named && path.device == Device::kNull && PathExists(arguments[0].c_str())) return 0;
  if (named && path.device == Device::kNone && stat(path.host.c_str(), &info) == 0 &&
      S_ISREG(info.st_mode)) {
    fd = open(path.host.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    ShellMessage(shell_text::kFileNotFound);
    return 1;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t count = 0;
    while (count < static_cast<size_t>(n) && buffer[count] != kEndOfText) ++count;
    ShellWriteBytes(command, buffer, count);
    if (count < static_cast<size_t>(n)) break;
  }
  close(fd);
  return 0;
}

}  // namespace vyn::platform
