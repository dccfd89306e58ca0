// The built-in commands on drives and directories: X:, CD/CHDIR, MD/MKDIR, RD/RMDIR.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/drive_map.h"
#include "platform/files.h"

namespace vyn::platform {

int ChangeDriveCommand(ShellCommand& command) {
  if (!CheckDrive(command.name)) return 1;
  SetCurrentDrive(AsciiUpper(command.name[0]) - 'A' + 1);
  return 0;
}

// No argument shows the current directory; "X:" shows that drive's.
int ChangeDirectoryCommand(ShellCommand& command) {
  std::vector<std::string> arguments = ShellArguments(command.rest);
  std::string target = arguments.empty() ? "" : arguments[0];
  if (!CheckDrive(target)) return 1;
  if (target.empty() || (target.size() == 2 && target[1] == ':')) {
    ResolvedPath drive;
    ResolveDosPath(target.empty() ? "." : target.c_str(), drive);
    ShellWrite(command, DosForm(drive) + "\n");
    return 0;
  }
  if (ChangeDirectory(target.c_str())) return 0;
  ShellMessage(shell_text::kInvalidDirectory);
  return 1;
}

int MakeDirectoryCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 1, arguments)) return 1;
  if (MakeDirectory(arguments[0].c_str())) return 0;
  ShellMessage(shell_text::kUnableToCreateDirectory);
  return 1;
}

// The root, a directory holding anything, and the current directory of its drive (or a
// directory above it) are not removed.
int RemoveDirectoryCommand(ShellCommand& command) {
  std::vector<std::string> arguments;
  if (!TakeArguments(command, 1, arguments)) return 1;
  ResolvedPath path, current;
  struct stat info;
  if (!ResolveDosPath(arguments[0].c_str(), path) || path.components.empty() ||
      lstat(path.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    ShellMessage(shell_text::kCantRemoveDirectory);
    return 1;
  }
  std::string drive_prefix = DosForm(path).substr(0, 2);
  ResolveDosPath(drive_prefix.c_str(), current);
  const auto& inner = current.components;
  if (inner.size() >= path.components.size() &&
      std::equal(path.components.begin(), path.components.end(), inner.begin())) {
    ShellMessage(shell_text::kRemoveCurrentDirectory);
    return 1;
  }
  if (rmdir(path.host.c_str()) == 0) return 0;
  ShellMessage(shell_text::kCantRemoveDirectory);
  return 1;
}

}  // namespace vyn::platform
