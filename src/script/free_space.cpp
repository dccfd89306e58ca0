// The free-space check. A destination's files are those from the first file after an
// instruction that names the destination (SET_DRIVE, SET_PATH, ASK_DRIVE, ASK_PATH) to the
// next such instruction or the end: the check at that first file reads ahead over them (the
// block headers alone, seeking over the stored bytes) and comes back. Each file counts
// its expanded length in whole allocation units; CON counts nothing, a file that replaces
// one counts in full, a section an ASK_SKIP may skip counts too. A drive whose free space
// cannot be told, or a look ahead that meets a failed read, is no shortfall.
#include "script/free_space.h"

#include "extract/file_record.h"
#include "extract/file_record_layout.h"
#include "package/package_reader.h"
#include "platform/common/ascii_case.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "program/messages.h"
#include "script/opcodes.h"
#include "script/questions.h"
#include "variables/variables.h"

namespace vyn::script {
namespace {

// The package position from which on a file starts a destination's check again: the
// instruction that ended the last look ahead lies before it.
ByteCount g_checked_until = 0;

bool NamesDestination(uint16_t opcode) {
  return opcode == OP_SET_DRIVE || opcode == OP_SET_PATH || opcode == OP_ASK_DRIVE ||
         opcode == OP_ASK_PATH;
}

// The sizes of this record (its opcode read) and of every file behind it up to the end of
// the destination, each rounded up to whole units of `unit` bytes (a power of two). A sum
// that wraps (beyond any DOS drive; 64 bits elsewhere) only misses a shortfall.
ByteCount SizeAhead(uint32_t unit) {
  char name[kStringBufferSize];
  ByteCount total = 0;
  for (uint16_t opcode = OP_FILE;
       opcode != OP_END && opcode < kOpcodeCount && !NamesDestination(opcode);
       opcode = startup::ReadWord()) {
    const OperandKind operand = kOpcodeTable[opcode].operand;
    if (operand == OperandKind::kNone) continue;
    startup::ReadString(name, sizeof name);
    if (operand != OperandKind::kFileRecord) continue;
    const ByteCount size =
        (ByteCount{extract::PassFileRecordBody().expanded} + unit - 1) & ~ByteCount{unit - 1};
    if (platform::EqualsIgnoringCase(name, "CON")) continue;
    total += size;
  }
  return total;
}

// `here`: the package position, on the record's name. Not inlined: its name buffer is off
// the stack again before the file's blocks are decoded, the stack's deepest use.
[[gnu::noinline]] void CheckFreeSpace(ByteCount here) {
  const char* drive = GetVariableOrEmpty("IDDSK");
  const char* directory = GetVariableOrEmpty("IDDIR_");
  ByteCount free_bytes = 0;
  uint32_t unit = 1;
  // Unknown free space: no check, and the next file asks again.
  if (!platform::DriveFreeSpace(drive, directory, free_bytes, unit)) return;
  startup::DeferReadFailures(true);
  const ByteCount needed = SizeAhead(unit);
  const bool failed = startup::PackageReadFailed();
  startup::DeferReadFailures(false);
  g_checked_until = startup::ReaderPosition();
  startup::ReturnTo(here);
  if (failed || needed <= free_bytes) return;
  platform::Print(text::kNotEnoughSpace,
                  static_cast<unsigned long>(needed / 1024 + (needed % 1024 != 0)),
                  static_cast<unsigned long>(free_bytes / 1024));
  AskContinue();
}

}  // namespace

void InstallFile() {
  const ByteCount here = startup::ReaderPosition();
  if (here >= g_checked_until) CheckFreeSpace(here);
  extract::ExtractFileRecord();
}

}  // namespace vyn::script
