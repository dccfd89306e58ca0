// The installation variables and the questions for the destination drive and directory.
// A typed answer is trimmed of its blanks and asked again until it can be a DOS path; the
// first of each question takes its answer from /D=PATH when that was given.
#include "variables/variables.h"

#include <cstring>

#include "package/package_reader.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "program/switches.h"
#include "variables/given_destination.h"
#include "variables/path_answer.h"

namespace vyn::script {
namespace {

// Sets NAME to the two parts one after the other when NAME=value fits the 511 characters
// of a buffer; a text that would not fit leaves the variable as it was.
void SetNamed(const char* name, const char* first, size_t first_length, const char* second = "") {
  char text[kStringBufferSize];
  const size_t name_length = strlen(name), second_length = strlen(second);
  if (name_length + 1 + first_length + second_length >= sizeof text) return;
  char* at = text;
  memcpy(at, name, name_length);
  at += name_length;
  *at++ = '=';
  memcpy(at, first, first_length);
  at += first_length;
  memcpy(at, second, second_length + 1);
  SetVariable(text);
}

void SetNamed(const char* name, const char* value) {
  SetNamed(name, value, strlen(value));
}

// Asks with `prompt` unless /D is in force, and again after the reason for every answer
// that `check` finds fault with; the answer comes without the blanks around it. False when
// nothing came: an empty or blank line, or the end of input, which ends the asking since
// each question asked again has taken a line of input.
bool AskLine(const char* prompt, char* answer, AnswerCheck (*check)(const char*)) {
  if (startup::UseDefaults) return false;
  for (;;) {
    platform::Print("%s", prompt);
    platform::ReadLine(answer, kStringBufferSize);
    if (TrimBlanks(answer) == 0) return false;
    const AnswerCheck fault = check(answer);
    if (fault.fault == AnswerFault::kNone) return true;
    PrintAnswerFault(fault);
  }
}

// IDDIR_ from the first `with_length` characters of `directory` and a backslash when
// `add_slash`; IDDIR from its first `without_length` characters (an empty one is a single
// backslash). Both change, or, when IDDIR_=... would not fit, neither.
void SetDirectoryPair(const char* directory, size_t with_length, bool add_slash,
                      size_t without_length) {
  if (sizeof "IDDIR_=" - 1 + with_length + (add_slash ? 1 : 0) >= kStringBufferSize) return;
  SetNamed("IDDIR_", directory, with_length, add_slash ? "\\" : "");
  if (without_length == 0) {
    SetNamed("IDDIR", "\\");
  } else {
    SetNamed("IDDIR", directory, without_length);
  }
}

// IDDIR_ and IDDIR from a checked path answer that is not empty.
void SetDirectoryAnswer(char* answer) {
  const size_t length = strlen(answer);
  // A trailing slash ends the directory as a backslash does, and is stored as one: IDDIR_
  // ends with a backslash, which every %ID_%NAME of a command line relies on.
  if (answer[length - 1] == '/') answer[length - 1] = '\\';
  if (answer[length - 1] == '\\') {
    SetDirectoryPair(answer, length, false, length - 1);
  } else {
    SetDirectoryPair(answer, length, true, length);
  }
}

}  // namespace

void InitInstallVariables() {
  char current[kStringBufferSize];
  platform::CurrentDirectory(current, sizeof current);  // "C:\SETUP" or "C:\"
  const char* directory = current + 2;
  const size_t length = strlen(directory);
  const bool slash_last = length > 0 && directory[length - 1] == '\\';
  SetNamed("ISDIR_", directory, length, slash_last ? "" : "\\");
  SetNamed("ISDIR", directory, slash_last && length > 1 ? length - 1 : length);
  char drive[] = "ISDSK=?:";
  drive[6] = static_cast<char>(64 + platform::CurrentDrive());
  SetVariable(drive);
  SetVariable("IDDIR=");
  SetVariable("IDDIR_=");
  SetVariable("IDDSK=");
}

void AskDrive() {
  char prompt[kStringBufferSize], answer[kStringBufferSize];
  startup::ReadString(prompt, sizeof prompt);
  const char* given = nullptr;
  if (TakeGivenDrive(given)) {
    SetNamed("IDDSK", given);
  } else if (AskLine(prompt, answer, CheckDriveAnswer)) {
    SetNamed("IDDSK", answer);
  } else {
    return;
  }
  UpdateCombinedVariables();
}

void AskPath() {
  char prompt[kStringBufferSize], answer[kStringBufferSize];
  startup::ReadString(prompt, sizeof prompt);
  const char *directory = nullptr, *drive = nullptr;
  if (TakeGivenPath(directory, drive)) {
    if (drive[0] != '\0') SetNamed("IDDSK", drive);
    // A bare drive keeps the package's directory.
    if (directory[0] != '\0') {
      memcpy(answer, directory, strlen(directory) + 1);  // shorter than the given path
      SetDirectoryAnswer(answer);
    }
  } else if (AskLine(prompt, answer, CheckPathAnswer)) {
    SetDirectoryAnswer(answer);
  } else {
    return;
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
  const size_t length = strlen(operand);
  if (length == 0) {
    // No directory at all: both forms are removed (there is no last character to drop).
    SetVariable("IDDIR_=");
    SetVariable("IDDIR=");
  } else {
    // The last character is dropped unlooked at.
    SetDirectoryPair(operand, length, false, length - 1);
  }
  UpdateCombinedVariables();
}

void UpdateCombinedVariables() {
  // A copy: setting ID may move every value of the environment.
  char drive[kStringBufferSize];
  const char* value = GetVariableOrEmpty("IDDSK");
  memcpy(drive, value, strlen(value) + 1);
  SetNamed("ID", drive, strlen(drive), GetVariableOrEmpty("IDDIR"));
  SetNamed("ID_", drive, strlen(drive), GetVariableOrEmpty("IDDIR_"));
}

const char* GetVariableOrEmpty(const char* name) {
  const char* value = platform::LookupVariable(name);
  return value ? value : "";
}

void SetVariable(const char* entry) {
  if (platform::SetVariableEntry(entry)) return;
  char name[kStringBufferSize];
  size_t length = 0;
  for (; entry[length] != '=' && length + 1 < sizeof name; ++length) name[length] = entry[length];
  name[length] = '\0';
  startup::FatalMessage(text::kEnvironmentFull, name);
}

char* InsertPrefix(char* buffer, const char* prefix) {
  const size_t length = strlen(prefix);
  memmove(buffer + length, buffer, strlen(buffer) + 1);
  memcpy(buffer, prefix, length);
  return buffer;
}

}  // namespace vyn::script
