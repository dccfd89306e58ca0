// Answers to the drive and path questions that must be able to name a DOS place: blanks
// around them are dropped, and an answer that no DOS path could be gets a reason, so that
// the question is asked again before anything is made.
#pragma once

#include <cstddef>

namespace vyn::script {

enum class AnswerFault {
  kNone,
  kControlCharacter,    // a byte below 20h
  kForbiddenCharacter,  // " * + , ; < = > ? [ ] |
  kMisplacedColon,      // a colon anywhere but right after a leading drive letter
  kDriveNotALetter,     // "1:\APP"; at ASK_DRIVE anything but a letter and a colon
  kEmptyName,           // "C:\APP\\X": nothing between two separators
};

struct AnswerCheck {
  AnswerFault fault = AnswerFault::kNone;
  char character = '\0';  // the forbidden character
};

// Drops leading and trailing spaces and tabs of `answer` in place; returns its new length.
size_t TrimBlanks(char* answer);

// A directory, drive first or not: "C:\GAMES\SQ", "\APP\", "APP", "D:", "C:/GAMES". A
// leading separator is the root and one trailing separator is allowed.
AnswerCheck CheckPathAnswer(const char* path);

// One letter, with or without a colon: "D:", "d", "D".
AnswerCheck CheckDriveAnswer(const char* drive);

// The fault's reason, a format that takes the character; no line end.
const char* AnswerFaultText(AnswerFault fault);

// The fault's reason, one line on standard output.
void PrintAnswerFault(const AnswerCheck& check);

}  // namespace vyn::script
