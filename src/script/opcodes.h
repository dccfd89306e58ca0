// The instruction stream: an opcode word, then the operand the opcode defines. There are
// no headers, counts or offsets; the end of the file reads as OP_END.
//
//   value  name             operand       value  name             operand
//   0      OP_END           none          6      OP_SET_DRIVE     string
//   1      OP_ASK_PATH      string        7      OP_SET_PATH      string
//   2      OP_ASK_DRIVE     string        8      OP_MAKE_DIR      none
//   3      OP_PERFORM       string        9      OP_ASK_SKIP      string
//   4      OP_ASK_CONTINUE  none          10     OP_LABEL         string
//   5      OP_FILE          file record
#pragma once

#include <cstdint>

namespace vyn::script {

enum Opcode : uint16_t {
  OP_END = 0,
  OP_ASK_PATH = 1,
  OP_ASK_DRIVE = 2,
  OP_PERFORM = 3,
  OP_ASK_CONTINUE = 4,
  OP_FILE = 5,
  OP_SET_DRIVE = 6,
  OP_SET_PATH = 7,
  OP_MAKE_DIR = 8,
  OP_ASK_SKIP = 9,
  OP_LABEL = 10,
};

inline constexpr uint16_t kOpcodeCount = 11;

enum class OperandKind { kNone, kString, kFileRecord };

struct OpcodeInfo {
  const char* name;  // as the script language writes it (without the OP_ prefix)
  OperandKind operand;
  const char* listing;  // the listing line; %s is the operand string
};

// Indexed by opcode value. The file record's listing is two formats (name, then sums).
inline constexpr OpcodeInfo kOpcodeTable[kOpcodeCount] = {
    {"END", OperandKind::kNone, "End of installation\n"},
    {"ASK_PATH", OperandKind::kString, "Ask '%s'\n"},
    {"ASK_DRIVE", OperandKind::kString, "Ask '%s'\n"},
    {"PERFORM", OperandKind::kString, "Perform '%s'\n"},
    {"ASK_CONTINUE", OperandKind::kNone, "Ask 'Continue [Y/N]'\n"},
    {"FILE", OperandKind::kFileRecord, "%-13s"},
    {"SET_DRIVE", OperandKind::kString, "Set install drive = %s\n"},
    {"SET_PATH", OperandKind::kString, "Set install path = %s\n"},
    {"MAKE_DIR", OperandKind::kNone, "Create directory\n"},
    {"ASK_SKIP", OperandKind::kString, "Ask to install or skip to :%s\n"},
    {"LABEL", OperandKind::kString, ":%s\n"},
};

}  // namespace vyn::script
