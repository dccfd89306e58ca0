// PerformCommandLine and its verbs. A verb matches the first n characters of the line in
// any ASCII letter case; its argument is the text after the line's first blank, untrimmed.
//
//   verb      compared   action
//   "ECHO "   5          the argument and a line end on the console
//   "CREATE " 7          the argument opened as a new text file, now TextOutputFile
//   "WRITE "  6          "." on the console; the argument and a line end to the file
//   "CLOSE"   5          a line end on the console; TextOutputFile closed
//   "DOS "    4          the argument run as a command
//   "INPUT "  6          a line of input into the variable NAME of "NAME,default"
// A line that is over 511 characters, as read or once expanded, is not performed at all:
// a cut file name or command would act on something the script never named.
#include "script/command_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "package/package_reader.h"
#include "platform/common/ascii_case.h"
#include "platform/common/format_text.h"
#include "platform/common/program_exit.h"
#include "platform/common/text_file.h"
#include "platform/console.h"
#include "platform/run_command.h"
#include "program/messages.h"
#include "script/variable_expansion.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

platform::TextFile TextOutputFile;  // the file of the latest CREATE, or none

void CloseTextOutputFile() {
  platform::CloseTextFile(TextOutputFile);
}

void EchoLine(const char* argument) {
  platform::Print(kEchoLine, argument);
}

// A file left open by an earlier CREATE is closed first, so its text is complete on disk.
void CreateTextFile(const char* argument) {
  static bool exit_hook = false;
  if (!exit_hook) {
    exit_hook = true;
    platform::AtProgramExit(CloseTextOutputFile);
  }
  platform::Print(text::kCreating, argument);
  CloseTextOutputFile();
  if (!platform::OpenTextFile(argument, TextOutputFile)) {
    platform::Print(text::kCantOpenTarget, argument);
    platform::ExitProgram(-1);
  }
}

// With no file current the mark is still printed and nothing is written.
void WriteTextLine(const char* argument) {
  platform::PrintText(kWriteMark);
  char line[kStringBufferSize + 1];
  platform::FormatInto(line, sizeof line, kTextLine, argument);
  platform::WriteText(TextOutputFile, line);
}

void CloseTextLine(const char*) {
  platform::PrintText(kCloseMark);
  CloseTextOutputFile();
}

void RunDosCommand(const char* argument) {
  platform::RunCommand(argument);
}

// NAME,default: the name is upper-cased (blanks kept); an empty answer takes the default,
// an answer still empty removes NAME. NAME=answer is cut to fit 511 characters. A line
// with an empty name is ignored and reads nothing.
void InputVariable(const char* argument) {
  const char* comma = FindCharOrEnd(argument, ',');
  const size_t name_length = static_cast<size_t>(comma - argument);
  if (name_length == 0) return;
  char answer[kStringBufferSize];
  platform::ReadLine(answer, sizeof answer);
  const char* value = answer[0] == '\0' && *comma == ',' ? comma + 1 : answer;
  char entry[kStringBufferSize];
  if (name_length + 1 >= sizeof entry) return;
  for (size_t i = 0; i < name_length; ++i) entry[i] = platform::AsciiUpper(argument[i]);
  entry[name_length] = '=';
  const size_t room = sizeof entry - 1 - (name_length + 1);
  const size_t kept = std::min(strlen(value), room);
  memcpy(entry + name_length + 1, value, kept);
  entry[name_length + 1 + kept] = '\0';
  SetVariable(entry);
}

// By verb, in the order of kCommandVerbs.
constexpr void (*kPerform[])(const char* argument) = {
    EchoLine, CreateTextFile, WriteTextLine, CloseTextLine, RunDosCommand, InputVariable,
};
static_assert(std::size(kPerform) == std::size(kCommandVerbs));

}  // namespace

int FindVerb(const char* line) {
  for (size_t i = 0; i < std::size(kCommandVerbs); ++i) {
    const CommandVerb& verb = kCommandVerbs[i];
    if (platform::StartsWithIgnoringCase(line, verb.text, verb.compared))
      return static_cast<int>(i);
  }
  return -1;
}

void PerformCommandLine() {
  char line[kStringBufferSize];
  if (startup::ReadString(line, sizeof line) >= sizeof line) return;
  if (!ExpandVariables(line, sizeof line)) return;
  const int verb = FindVerb(line);
  if (verb < 0) return;
  const char* blank = FindCharOrEnd(line, ' ');
  kPerform[verb](*blank == ' ' ? blank + 1 : blank);
}

}  // namespace vyn::script
