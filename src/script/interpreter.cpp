// RunScript and its table from opcode to operation.
#include "script/interpreter.h"

#include "package/package_reader.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "script/command_line.h"
#include "script/free_space.h"
#include "script/make_directory.h"
#include "script/opcodes.h"
#include "script/questions.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

using Operation = void (*)();

// Indexed by opcode value.
constexpr Operation kOperations[kOpcodeCount] = {
    startup::EndOfScript,      // OP_END
    AskPath,                   // OP_ASK_PATH
    AskDrive,                  // OP_ASK_DRIVE
    PerformCommandLine,        // OP_PERFORM
    AskContinue,               // OP_ASK_CONTINUE
    InstallFile,               // OP_FILE
    SetDrive,                  // OP_SET_DRIVE
    SetPath,                   // OP_SET_PATH
    MakeDestinationDirectory,  // OP_MAKE_DIR
    AskInstallOrSkip,          // OP_ASK_SKIP
    PassLabel,                 // OP_LABEL
};

}  // namespace

void PassLabel() {
  char name[kStringBufferSize];
  startup::ReadString(name, sizeof name);
}

void RunScript() {
  for (;;) {
    const uint16_t opcode = startup::ReadWord();
    if (opcode >= kOpcodeCount) startup::FatalMessage("%s", text::kIllegalInstallationFile);
    kOperations[opcode]();
  }
}

}  // namespace vyn::script
