// Messages of vynpack on standard error, in the form compilers use:
//   script.vyn:12:5: error: unknown keyword 'FLIE'
//   SETUP: warning: record 3 'A:\B.TXT' has a drive; not extracted
// Errors and warnings are counted so that a command can pick its exit status.
#pragma once

#include <string>

namespace vyn::pack {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFault = 1;
inline constexpr int kExitUsage = 2;

struct SourcePosition {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes of the line
};

class Diagnostics {
 public:
  explicit Diagnostics(std::string file) : file_(std::move(file)) {}

  void Error(SourcePosition at, const std::string& message);
  void Warning(SourcePosition at, const std::string& message);
  // Messages about the file as a whole (no line and column).
  void Error(const std::string& message);
  void Warning(const std::string& message);

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  const std::string& file() const { return file_; }

 private:
  void Emit(const std::string& where, const char* kind, const std::string& message);

  std::string file_;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace vyn::pack
