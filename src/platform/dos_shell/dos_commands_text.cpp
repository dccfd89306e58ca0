// The built-in commands that only show or keep text: ECHO, REM, SET, VER and CLS.
#include <algorithm>
#include <string>

#include "platform/dos_shell/dos_commands.h"
#include "platform/dos_shell/drive_map.h"

namespace vyn::platform {
namespace {

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}  // namespace

// The text after the one character that ended the word ("ECHO." shows an empty line);
// ECHO alone shows the echo state, ECHO ON and ECHO OFF show nothing.
int EchoCommand(ShellCommand& command) {
  const std::string& rest = command.rest;
  const std::string text = rest.empty() ? "" : rest.substr(1);
  const bool blank_start = rest.empty() || rest[0] == ' ' || rest[0] == '\t';
  const std::string word = Trimmed(text);
  if (blank_start && word.empty()) {
    ShellWrite(command, shell_text::kEchoIsOn);
  } else if (blank_start &&
             (EqualsIgnoringCase(word.c_str(), "ON") || EqualsIgnoringCase(word.c_str(), "OFF"))) {
    return 0;
  } else {
    ShellWrite(command, text + "\n");
  }
  return 0;
}

int RemarkCommand(ShellCommand&) {
  return 0;
}

// Without an argument the environment is listed. NAME=value changes this command's copy
// only (the name upper-cased; an empty value removes it), which ends with the command.
int SetCommand(ShellCommand& command) {
  const std::string text = Trimmed(command.rest);
  if (text.empty()) {
    for (const std::string& entry : command.environment) ShellWrite(command, entry + "\n");
    return 0;
  }
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    ShellMessage(shell_text::kSyntaxError);
    return 1;
  }
  std::string name = text.substr(0, equals);
  UpperCaseAscii(name);
  const std::string prefix = name + "=";
  const std::string value = text.substr(equals + 1);
  std::vector<std::string>& environment = command.environment;
  auto entry = std::find_if(environment.begin(), environment.end(), [&](const std::string& e) {
    return e.compare(0, prefix.size(), prefix) == 0;
  });
  if (entry == environment.end()) {
    if (!value.empty()) environment.push_back(prefix + value);
  } else if (value.empty()) {
    environment.erase(entry);
  } else {
    *entry = prefix + value;  // in place, as the installer's own table keeps it
  }
  return 0;
}

int VersionCommand(ShellCommand& command) {
  ShellWrite(command, shell_text::kVersion);
  return 0;
}

int ClearScreenCommand(ShellCommand& command) {
  ShellWrite(command, shell_text::kClearScreen);
  return 0;
}

}  // namespace vyn::platform
