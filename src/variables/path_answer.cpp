// The checks of a path or drive answer, read left to right: the first fault found is the
// one reported. Bytes from 80h up are characters of the code page and pass.
#include "variables/path_answer.h"

#include <cstring>

#include "platform/common/path_folders.h"
#include "platform/console.h"
#include "program/messages.h"

namespace vyn::script {
namespace {

constexpr char kForbidden[] = "\"*+,;<=>?[]|";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsForbidden(char c) {
  for (const char* f = kForbidden; *f != '\0'; ++f) {
    if (*f == c) return true;
  }
  return false;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The fault of one character of a name, or kNone.
AnswerCheck CheckCharacter(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return {AnswerFault::kControlCharacter, c};
  if (IsForbidden(c)) return {AnswerFault::kForbiddenCharacter, c};
  if (c == ':') return {AnswerFault::kMisplacedColon, c};
  return {};
}

}  // namespace

size_t TrimBlanks(char* answer) {
  size_t start = 0, end = strlen(answer);
  while (start < end && IsBlank(answer[start])) ++start;
  while (end > start && IsBlank(answer[end - 1])) --end;
  memmove(answer, answer + start, end - start);
  answer[end - start] = '\0';
  return end - start;
}

AnswerCheck CheckPathAnswer(const char* path) {
  const char* rest = path;
  if (path[0] != '\0' && path[1] == ':') {
    if (!IsAsciiLetter(path[0])) return {AnswerFault::kDriveNotALetter, path[0]};
    rest = path + 2;
  }
  size_t name_length = 0;
  for (const char* at = rest; *at != '\0'; ++at) {
    if (platform::IsPathSeparator(*at)) {
      // Only the first separator may follow an empty name: it is the root.
      if (name_length == 0 && at != rest) return {AnswerFault::kEmptyName, *at};
      name_length = 0;
      continue;
    }
    const AnswerCheck check = CheckCharacter(*at);
    if (check.fault != AnswerFault::kNone) return check;
    ++name_length;
  }
  return {};
}

AnswerCheck CheckDriveAnswer(const char* drive) {
  const bool letter = IsAsciiLetter(drive[0]);
  if (letter && (drive[1] == '\0' || (drive[1] == ':' && drive[2] == '\0'))) return {};
  return {AnswerFault::kDriveNotALetter, drive[0]};
}

const char* AnswerFaultText(AnswerFault fault) {
  switch (fault) {
    case AnswerFault::kNone:
      return "";
    case AnswerFault::kControlCharacter:
      return text::kAnswerControlCharacter;
    case AnswerFault::kForbiddenCharacter:
      return text::kAnswerForbiddenCharacter;
    case AnswerFault::kMisplacedColon:
      return text::kAnswerMisplacedColon;
    case AnswerFault::kDriveNotALetter:
      return text::kAnswerDriveNotALetter;
    case AnswerFault::kEmptyName:
      return text::kAnswerEmptyName;
  }
  return "";
}

void PrintAnswerFault(const AnswerCheck& check) {
  if (check.fault == AnswerFault::kNone) return;
  platform::Print(AnswerFaultText(check.fault), check.character);
  platform::Print("\n");
}

}  // namespace vyn::script
