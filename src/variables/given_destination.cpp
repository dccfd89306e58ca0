// /D=PATH split once into its drive and its directory, each handed out to the first
// question that asks for it.
#include "variables/given_destination.h"

#include <cstring>

#include "platform/common/format_text.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "variables/path_answer.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

char g_path[kStringBufferSize];  // the whole path as given, blanks dropped
char g_drive[3] = "";            // its "X:", or empty
const char* g_directory = "";
bool g_drive_pending = false;
bool g_path_pending = false;

// The reason a path answer gives, formatted, as the end of a fatal message.
[[noreturn]] void RefusePath(const char* path, const AnswerCheck& check) {
  char reason[kStringBufferSize];
  platform::FormatInto(reason, sizeof reason, AnswerFaultText(check.fault), check.character);
  startup::FatalMessage(text::kDestinationSwitchFault, path, reason);
}

}  // namespace

void GiveDestination(const char* path) {
  const size_t length = strlen(path);
  if (length >= sizeof g_path) {
    startup::FatalMessage(text::kDestinationSwitchTooLong, int{kStringBufferSize - 1});
  }
  memcpy(g_path, path, length + 1);
  if (TrimBlanks(g_path) == 0) startup::FatalMessage("%s", text::kDestinationSwitchEmpty);
  const AnswerCheck check = CheckPathAnswer(g_path);
  if (check.fault != AnswerFault::kNone) RefusePath(g_path, check);
  g_directory = g_path;
  if (g_path[1] == ':') {  // CheckPathAnswer let a colon stand only behind a drive letter
    memcpy(g_drive, g_path, 2);
    g_directory = g_path + 2;
  }
  g_drive_pending = g_drive[0] != '\0';
  g_path_pending = true;
}

bool TakeGivenDrive(const char*& drive) {
  if (!g_drive_pending) return false;
  g_drive_pending = false;
  drive = g_drive;
  return true;
}

bool TakeGivenPath(const char*& directory, const char*& drive) {
  if (!g_path_pending) return false;
  g_path_pending = false;
  directory = g_directory;
  drive = g_drive;
  return true;
}

}  // namespace vyn::script
