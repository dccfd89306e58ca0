// The name DOS makes of a target it is given with dots or blanks where a name ends: DOS pads
// a name's base and extension with blanks, so the blanks at the end of either and a final
// dot are no part of it ("README." is README, "NAME .TXT" is NAME.TXT, "A.B " is A.B). A
// target written so is stored as DOS names it, with a note, so that every installer, the
// Linux one too, installs one name.
#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

void DropTrailing(std::string& text, const char* characters) {
  const size_t kept = text.find_last_not_of(characters);
  text.erase(kept == std::string::npos ? 0 : kept + 1);
}

}  // namespace

std::string TrimmedPart(const std::string& part) {
  if (part == "." || part == "..") return part;
  std::string name = part;
  DropTrailing(name, ". ");
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  std::string base = name.substr(0, dot);
  DropTrailing(base, " ");
  return base + name.substr(dot);
}

std::string TrimmedForDos(const std::string& target) {
  std::string name;
  for (size_t start = 0;;) {
    const size_t end = target.find('\\', start);
    name += TrimmedPart(target.substr(start, end - start));
    if (end == std::string::npos) return name;
    name += '\\';
    start = end + 1;
  }
}

void TrimTargets(Script& script, Diagnostics& d) {
  for (Instruction& in : script.instructions) {
    if (in.opcode != script::OP_FILE || in.generated) continue;
    if (platform::EqualsIgnoringCase(in.operand.c_str(), "CON")) continue;
    const char* what = in.tree ? "target folder" : "target";
    if (FindTargetProblem(in.operand, what)) continue;  // reported as it is written
    const std::string trimmed = TrimmedForDos(in.operand);
    if (trimmed == in.operand) continue;
    d.Note(in.operand_at, std::string(what) + " \"" + in.operand + "\" is installed as " + trimmed +
                              ", as DOS names it: DOS drops the dots and blanks that end a name "
                              "and the blanks before its extension");
    in.operand = trimmed;
  }
}

}  // namespace vyn::pack
