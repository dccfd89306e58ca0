// The installation variables and the questions for the destination drive and directory.
#include "script/variables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace vyn::script {
namespace {

// Sets NAME to `value` when NAME=value fits the 511 characters of a buffer; a text that
// would not fit leaves the variable as it was.
void SetNamed(const char* name, const std::string& value) {
  std::string text = std::string(name) + "=" + value;
  if (text.size() < kStringBufferSize) SetVariable(text.c_str());
}

// Asks with `prompt` unless /D is in force; false when nothing (or an empty line) came.
bool AskLine(const char* prompt, char* answer) {
  if (startup::UseDefaults) return false;
  platform::Print("%s", prompt);
  platform::ReadLine(answer, kStringBufferSize);
  return answer[0] != '\0';
}

// IDDIR_ from `with_slash`, IDDIR from it without its last character (a single
// backslash stays itself). Both change, or, when IDDIR_=... would not fit, neither.
void SetDirectoryPair(const std::string& with_slash, const std::string& without) {
  if (sizeof "IDDIR_=" - 1 + with_slash.size() >= kStringBufferSize) return;
  SetNamed("IDDIR_", with_slash);
  SetNamed("IDDIR", without.empty() ? "\\" : without);
}

}  // namespace

void InitInstallVariables() {
  std::string current = platform::CurrentDirectory();  // "C:\SETUP" or "C:\"
  std::string directory = current.substr(2);
  std::string with_slash = directory.back() == '\\' ? directory : directory + "\\";
  std::string without = directory.size() > 1 && directory.back() == '\\'
                            ? directory.substr(0, directory.size() - 1)
                            : directory;
  SetNamed("ISDIR_", with_slash);
  SetNamed("ISDIR", without);
  char drive[16];
  snprintf(drive, sizeof drive, "ISDSK=%c:", 64 + platform::CurrentDrive());
  SetVariable(drive);
  SetVariable("IDDIR=");
  SetVariable("IDDIR_=");
  SetVariable("IDDSK=");
}

void AskDrive() {
  char prompt[kStringBufferSize], answer[kStringBufferSize];
  startup::ReadString(prompt, sizeof prompt);
  if (!AskLine(prompt, answer)) return;
  SetNamed("IDDSK", answer);
  UpdateCombinedVariables();
}

void AskPath() {
  char prompt[kStringBufferSize], answer[kStringBufferSize];
  startup::ReadString(prompt, sizeof prompt);
  if (!AskLine(prompt, answer)) return;
  std::string line = answer;
  if (line.back() == '\\') {
    SetDirectoryPair(line, line.substr(0, line.size() - 1));
  } else {
    SetDirectoryPair(line + "\\", line);
  }
  UpdateCombinedVariables();
}

void SetDrive() {
  char operand[kStringBufferSize];
  startup::ReadString(operand, sizeof operand);
  SetNamed("IDDSK", operand);
  UpdateCombinedVariables();
}

void SetPath() {
  char operand[kStringBufferSize];
  startup::ReadString(operand, sizeof operand);
  std::string line = operand;
  if (line.empty()) {
    // No directory at all: both forms are removed (there is no last character to drop).
    SetVariable("IDDIR_=");
    SetVariable("IDDIR=");
  } else {
    // The last character is dropped unlooked at.
    SetDirectoryPair(line, line.substr(0, line.size() - 1));
  }
  UpdateCombinedVariables();
}

void UpdateCombinedVariables() {
  const std::string drive = GetVariableOrEmpty("IDDSK");
  SetNamed("ID", drive + GetVariableOrEmpty("IDDIR"));
  SetNamed("ID_", drive + GetVariableOrEmpty("IDDIR_"));
}

const char* GetVariableOrEmpty(const char* name) {
  const char* value = platform::LookupVariable(name);
  return value ? value : "";
}

void SetVariable(const char* text) {
  platform::SetVariableEntry(text);
}

char* InsertPrefix(char* buffer, const char* prefix) {
  const size_t length = strlen(prefix);
  memmove(buffer + length, buffer, strlen(buffer) + 1);
  memcpy(buffer, prefix, length);
  return buffer;
}

}  // namespace vyn::script
