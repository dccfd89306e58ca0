// The built-in commands of the DOS interpreter, one function each, and what they share:
// the parsed command, its output (the console or a redirected file) and its texts.
// Every path goes through the drive mapping, so no command reaches outside a mapped drive.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace vyn::platform {

struct ShellCommand {
  std::string name;                      // the command word as written
  std::string rest;                      // everything after it, redirections removed
  std::vector<std::string> environment;  // this command's copy, gone when it ends
  DosFile output;                        // a redirected output file
  bool output_redirected = false;
  int input_fd = 0;  // standard input, or a redirected input file
};

// Normal output: on the console as written; into a file with each LF stored as CR LF.
void ShellWrite(ShellCommand& command, const std::string& text);
// Bytes unchanged, to the console or the redirected file.
void ShellWriteBytes(ShellCommand& command, const void* bytes, size_t count);
// A message of the interpreter, always on the console.
void ShellMessage(const char* text);

// The arguments of `rest`: separated by blanks, tabs, commas and semicolons; "..."
// keeps blanks; a switch (/X) is dropped.
std::vector<std::string> ShellArguments(const std::string& rest);
// The arguments, at least `count` of them and the first on a mapped drive; false after
// "Required parameter missing" or "Invalid drive specification".
bool TakeArguments(ShellCommand& command, size_t count, std::vector<std::string>& arguments);
// False, with "Invalid drive specification", when `path` starts with an unmapped "X:".
bool CheckDrive(const std::string& path);

int ChangeDriveCommand(ShellCommand& command);
int ChangeDirectoryCommand(ShellCommand& command);
int MakeDirectoryCommand(ShellCommand& command);
int RemoveDirectoryCommand(ShellCommand& command);
int CopyCommand(ShellCommand& command);
int DeleteCommand(ShellCommand& command);
int RenameCommand(ShellCommand& command);
int TypeCommand(ShellCommand& command);
int EchoCommand(ShellCommand& command);
int RemarkCommand(ShellCommand& command);
int SetCommand(ShellCommand& command);
int VersionCommand(ShellCommand& command);
int ClearScreenCommand(ShellCommand& command);

// Batch files (dos_batch.cpp): a file to run, its host path and %0 to %9.
struct BatchFile {
  std::string host;
  std::vector<std::string> arguments;
};
// The batch file that `text`, a command word and its arguments, names (NAME.BAT, or NAME
// when NAME.BAT exists); an empty host when there is none.
BatchFile FindBatchFile(const std::string& text);
// Runs the lines of `batch` through `run_line`. A line that names another batch file sets
// `next` instead of running it, and the run goes on with that file, as DOS does not
// return to the first (a batch file that names itself loops, at most 1000 times here).
int RunBatchFile(BatchFile batch, int (*run_line)(const char* line, BatchFile* next));

// The interpreter's texts.
namespace shell_text {
inline constexpr char kBadCommand[] = "Bad command or file name\n";
inline constexpr char kFileNotFound[] = "File not found\n";
inline constexpr char kInvalidDirectory[] = "Invalid directory\n";
inline constexpr char kInvalidDrive[] = "Invalid drive specification\n";
inline constexpr char kRequiredParameterMissing[] = "Required parameter missing\n";
inline constexpr char kInvalidParameter[] = "Invalid parameter\n";
inline constexpr char kTooManyParameters[] = "Too many parameters\n";
inline constexpr char kSyntaxError[] = "Syntax error\n";
inline constexpr char kFileCreationError[] = "File creation error\n";
inline constexpr char kAccessDenied[] = "Access denied\n";
inline constexpr char kFilesCopied[] = "%9d file(s) copied\n";
inline constexpr char kCopiedOntoItself[] = "File cannot be copied onto itself\n";
inline constexpr char kInsufficientDiskSpace[] = "Insufficient disk space\n";
inline constexpr char kUnableToCreateDirectory[] = "Unable to create directory\n";
inline constexpr char kCantRemoveDirectory[] =
    "Invalid path, not directory,\nor directory not empty\n";
inline constexpr char kRemoveCurrentDirectory[] = "Attempt to remove current directory\n";
inline constexpr char kDuplicateFileName[] = "Duplicate file name or file not found\n";
inline constexpr char kEchoIsOn[] = "ECHO is on\n";
inline constexpr char kVersion[] = "\nVyn DOS Version 1.0\n\n";
inline constexpr char kClearScreen[] = "\x1b[2J\x1b[H";
}  // namespace shell_text

}  // namespace vyn::platform
