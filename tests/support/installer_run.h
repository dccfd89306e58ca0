// Whole runs of an installer: a package appended to a copy of the built stub, run as a
// child process in a fresh temporary directory with a controlled environment and
// standard input; standard output, standard error and the exit code come back whole.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vyn::testing {

// A fresh directory, removed with everything in it at the end of the scope.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;
  bool terminal_restored = false;  // RunOnTerminal: ICANON and ECHO set again at the end
};

struct RunOptions {
  std::vector<std::string> args;  // after the program path
  std::string input;              // standard input, a pipe
  std::vector<std::string> env;   // NAME=value entries beside PATH and TZ=UTC
  std::string cwd;                // defaults to the directory of the installer
  std::vector<int> closed;        // standard descriptors the program starts without
  int umask = -1;                 // the program's umask when given, else the caller's
};

// The built stub followed by `package`, written executable as `dir`/SETUP.
std::string MakeInstaller(const std::string& dir, const std::vector<uint8_t>& package);

RunResult RunProgram(const std::string& program, const RunOptions& options);

// On a pseudo-terminal: for each step, wait until the output holds `expect`, then send
// `send` (an empty `send` sends SIGTERM instead). Standard output and input are the
// terminal; standard error is a pipe.
RunResult RunOnTerminal(const std::string& program, const RunOptions& options,
                        const std::vector<std::pair<std::string, std::string>>& steps);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Modification time in seconds, -1 when missing.
long ModificationTime(const std::string& path);
bool IsDirectory(const std::string& path);
bool Exists(const std::string& path);

}  // namespace vyn::testing
