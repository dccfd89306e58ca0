// A parsed installation script: the instructions in their order, each with the place it
// was written at, its operand already in the package's bytes (code page applied), and for
// a FILE its source, stamp and method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "dos_stamp.h"

namespace vyn::pack {

struct Instruction {
  uint16_t opcode = 0;
  SourcePosition at;          // the keyword
  std::string operand;        // string operand or target name, as stored
  SourcePosition operand_at;  // its first token
  // OP_FILE only.
  std::string source;  // as written, relative to the script's folder
  SourcePosition source_at;
  std::optional<DosDateTime> stamp;  // TIME; else taken from the source
  std::optional<int> method;         // METHOD; else the command line's
};

struct Script {
  std::string path;    // as named on the command line, for messages
  std::string folder;  // sources are relative to it
  int code_page = 0;   // the last CODEPAGE line, 0 when there was none
  std::vector<Instruction> instructions;
};

// Reads and parses `path`; errors and warnings go to `diagnostics`. The script is complete
// only when diagnostics.errors() is 0.
Script ParseScriptFile(const std::string& path, Diagnostics& diagnostics);
Script ParseScriptText(const std::string& text, const std::string& path, Diagnostics& diagnostics);

// Checks across instructions and against the file system: labels, names, command lines,
// sources. Run after parsing.
void CheckScript(const Script& script, Diagnostics& diagnostics);

// The keyword of a method value, as METHOD writes it: raw, auto, 0 to 3.
std::string MethodKeyword(int method);
std::optional<int> ParseMethodKeyword(const std::string& word);

}  // namespace vyn::pack
