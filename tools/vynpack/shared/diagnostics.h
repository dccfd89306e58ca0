// Messages of vynpack on standard error, in the form compilers use:
//   script.vyn:12:5: error: unknown keyword 'SET_PTAH'
//    12 | SET_PTAH "\APP\"
//       | ^
//   script.vyn:12:5: note: did you mean 'SET_PATH'?
//   SETUP: warning: record 3 'A:\B.TXT' has a drive; not extracted
// The source line and caret appear once the script's text is known (SetSource). Errors and
// warnings are counted so that a command can pick its exit status. Between Hold and Release
// messages are kept and then written in the order of their lines, whichever check found
// them first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyn::pack {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFault = 1;
inline constexpr int kExitUsage = 2;

struct SourcePosition {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes of the line; shown in characters
};

class Diagnostics {
 public:
  explicit Diagnostics(std::string file) : file_(std::move(file)) {}

  // The script's lines, as UTF-8, for the source line under a message.
  void SetSource(std::string_view text);

  // `note`, when not empty, follows as a note: a likely fix or what was looked at.
  void Error(SourcePosition at, const std::string& message, const std::string& note = "");
  void Warning(SourcePosition at, const std::string& message, const std::string& note = "");
  // Messages about the file as a whole (no line and column).
  void Error(const std::string& message);
  void Warning(const std::string& message);
  // A remark that is neither (counted by neither).
  void Note(const std::string& message);
  // A remark about a line, on one line of its own (no source line under it).
  void Note(SourcePosition at, const std::string& message);

  // Keeps the messages that follow until Release, which writes them sorted by line and
  // column (messages about the whole file first), each kept in the order it came.
  void Hold() { holding_ = true; }
  void Release();

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  const std::string& file() const { return file_; }

 private:
  struct HeldMessage {
    SourcePosition at;
    std::string text;
  };
  void Write(SourcePosition at, const std::string& text);
  std::string Where(SourcePosition at) const;  // "file:line:col"
  void Emit(const std::string& where, const char* kind, const std::string& message);
  void EmitAt(SourcePosition at, const char* kind, const std::string& message,
              const std::string& note);

  std::string file_;
  std::vector<std::string> lines_;
  int errors_ = 0;
  int warnings_ = 0;
  bool holding_ = false;
  std::vector<HeldMessage> held_;
};

}  // namespace vyn::pack
