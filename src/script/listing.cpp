// ListScript: walks the whole package forward with the opcode table's listing lines; a
// file line carries the sums of the expanded and stored block lengths. A control byte in
// an operand (below 0x20, and 0x7F) is listed as \xHH, so that a crafted name or line
// cannot move the cursor, colour the terminal or start a line of its own.
#include "script/listing.h"

#include "extract/file_record_layout.h"
#include "package/package_reader.h"
#include "platform/console.h"
#include "program/messages.h"
#include "program/program_end.h"
#include "script/opcodes.h"
#include "variables/variables.h"

namespace vyn::script {

void EscapeControlBytes(const char* text, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (; *text != '\0'; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (c >= 0x20 && c != 0x7F) {
      *out++ = *text;
      continue;
    }
    *out++ = '\\';
    *out++ = 'x';
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0xF];
  }
  *out = '\0';
}

void ListScript(const char* file_line) {
  char line[kStringBufferSize];
  char shown[kEscapedBytes * kStringBufferSize];
  for (;;) {
    const uint16_t opcode = startup::ReadWord();
    if (opcode >= kOpcodeCount) continue;  // a bare word outside the table
    const OpcodeInfo& info = kOpcodeTable[opcode];
    const bool file = info.operand == OperandKind::kFileRecord;
    if (info.operand == OperandKind::kNone) {
      platform::PrintText(info.listing);
    } else {
      startup::ReadString(line, sizeof line);
      EscapeControlBytes(line, shown);
      platform::Print(file && file_line != nullptr ? file_line : info.listing, shown);
    }
    if (file) {
      const extract::RecordSums sums = extract::PassFileRecordBody();
      platform::Print(text::kListFileSizes, static_cast<unsigned long>(sums.expanded),
                      static_cast<unsigned long>(sums.stored));
    }
    if (opcode == OP_END) startup::EndOfScript();
  }
}

}  // namespace vyn::script
