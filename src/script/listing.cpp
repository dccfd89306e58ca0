// ListScript: walks the whole package forward with the opcode table's listing lines; a
// file line carries the sums of the expanded and stored block lengths.
#include "script/listing.h"

#include "extract/file_record_layout.h"
#include "platform/console.h"
#include "script/opcodes.h"
#include "script/variables.h"
#include "startup/messages.h"
#include "startup/package_reader.h"
#include "startup/program_end.h"

namespace vyn::script {

void ListScript() {
  char line[kStringBufferSize];
  for (;;) {
    const uint16_t opcode = startup::ReadWord();
    if (opcode >= kOpcodeCount) continue;  // a bare word outside the table
    const OpcodeInfo& info = kOpcodeTable[opcode];
    if (info.operand != OperandKind::kNone) startup::ReadString(line, sizeof line);
    if (info.operand == OperandKind::kNone) {
      platform::PrintText(info.listing);
    } else {
      platform::Print(info.listing, line);
    }
    if (info.operand == OperandKind::kFileRecord) {
      const extract::RecordSums sums = extract::PassFileRecordBody();
      platform::Print(text::kListFileSizes, static_cast<unsigned long>(sums.expanded),
                      static_cast<unsigned long>(sums.stored));
    }
    if (opcode == OP_END) startup::EndOfScript();
  }
}

}  // namespace vyn::script
