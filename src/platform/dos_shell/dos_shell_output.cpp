// What the built-in commands share: their output, their messages, their arguments and
// the drive check.
#include <string>

#include "platform/console.h"
#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/drive_map.h"

namespace vyn::platform {

// Text uses a bare LF as its line end. A redirected file gets CR LF, so "a\nb" is stored as four
// bytes, while the console gets the text unchanged, even when CON is the redirection target.
void ShellWrite(ShellCommand& command, const std::string& text) {
  if (!command.output_redirected || command.output.console) {
    ShellWriteBytes(command, text.data(), text.size());
    return;
  }
  std::string stored;
  for (char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  WriteFile(command.output, stored.data(), stored.size());
}

void ShellWriteBytes(ShellCommand& command, const void* bytes, size_t count) {
  if (command.output_redirected) {
    WriteFile(command.output, bytes, count);
  } else {
    ConsoleWrite(bytes, count);
  }
}

void ShellMessage(const char* text) {
  Print("%s", text);
}

// Blanks, commas and semicolons separate arguments outside quotes. The quotes themselves are
// dropped, and words starting with a slash are left out: "A B.TXT" /Y,C gives A B.TXT and C.
std::vector<std::string> ShellArguments(const std::string& rest) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, any = false;
  auto finish = [&]() {
    if (any && !(current.size() > 0 && current[0] == '/')) arguments.push_back(current);
    current.clear();
    any = false;
  };
  for (char c : rest) {
    if (c == '"') {
      quoted = !quoted;
      // Marks the argument as present even when nothing stands between the quotes, so "" yields an
      // empty argument.
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == ',' || c == ';')) {
      finish();
    } else {
      current += c;
      any = true;
    }
  }
  finish();
  return arguments;
}

bool TakeArguments(ShellCommand& command, size_t count, std::vector<std::string>& arguments) {
  arguments = ShellArguments(command.rest);
  if (arguments.size() < count) {
    ShellMessage(shell_text::kRequiredParameterMissing);
    return false;
  }
  // Only the first argument's drive is checked here; a caller taking a second path has to check
  // that one itself.
  return arguments.empty() || CheckDrive(arguments[0]);
}

bool CheckDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return true;
  const char letter = AsciiUpper(path[0]);
  // Drive numbers start at 1, so c: is looked up as 3.
  if (letter >= 'A' && letter <= 'Z' && DriveExists(letter - 'A' + 1)) return true;
  ShellMessage(shell_text::kInvalidDrive);
  return false;
}

}  // namespace vyn::platform
