// AskContinue, AskInstallOrSkip and the forward scan to a label.
#include "script/questions.h"

#include <cstring>

#include "extract/file_record_layout.h"
#include "package/package_reader.h"
#include "platform/common/ascii_case.h"
#include "platform/common/program_exit.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "program/switches.h"
#include "script/opcodes.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

// One keystroke with echo, then a line end; true for Y or y. With /Y the answer is Y,
// shown as if typed, and nothing is read.
bool AskYes(const char* prompt) {
  if (startup::AnswerYes) {
    platform::Print("%sY\n", prompt);
    return true;
  }
  const int key = platform::ReadKeystroke(prompt);
  platform::Print("\n");
  return key == 'Y' || key == 'y';
}

}  // namespace

void AskContinue() {
  if (AskYes(text::kContinuePrompt)) return;
  platform::PrintText(text::kTerminated);
  platform::ExitProgram(-1);
}

void AskInstallOrSkip() {
  char target[kStringBufferSize];
  const size_t length = startup::ReadString(target, sizeof target);
  if (!AskYes(text::kSkipPrompt)) SkipToLabel(target, length);
}

void SkipToLabel(const char* target) {
  SkipToLabel(target, strlen(target));
}

void SkipToLabel(const char* target, size_t target_length) {
  char scratch[kStringBufferSize];
  for (;;) {
    const uint16_t opcode = startup::ReadWord();
    if (opcode == OP_END) startup::FatalMessage(text::kTargetNotFound, target);
    if (opcode >= kOpcodeCount) continue;  // a bare word outside the table
    switch (kOpcodeTable[opcode].operand) {
      case OperandKind::kNone:
        break;
      case OperandKind::kString:
        // Names longer than the buffer are compared by what was kept and by their length.
        if (startup::ReadString(scratch, sizeof scratch) == target_length && opcode == OP_LABEL &&
            platform::EqualsIgnoringCase(scratch, target)) {
          return;
        }
        break;
      case OperandKind::kFileRecord:
        startup::ReadString(scratch, sizeof scratch);
        extract::PassFileRecordBody();
        break;
    }
  }
}

}  // namespace vyn::script
