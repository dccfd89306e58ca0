// The destination as far as the script tells it: SET_DRIVE and SET_PATH set a part, ASK_DRIVE
// and ASK_PATH leave it as the default an empty answer (or SETUP /D) keeps, and the first
// ASK_PATH may set the drive too (SETUP /D=D:\GAMES). An INPUT into IDDSK or IDDIR_, a line
// whose verb a variable gives, or a section an ASK_SKIP may skip that changed it leave it
// unknown until the next SET_DRIVE and SET_PATH.
#include "build/known_destination.h"

#include "platform/common/ascii_case.h"
#include "script/command_line.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

constexpr int kVerbInput = 5;  // index in kCommandVerbs

// Whether a command line may set IDDSK or IDDIR_ (INPUT NAME,default), or run a command
// that changes the current drive or folder; a line starting with % may be either.
bool SetsDestination(const std::string& line) {
  if (line.starts_with('%')) return true;
  if (FindVerb(line.c_str()) != kVerbInput) return false;
  const std::string rest = line.substr(kCommandVerbs[kVerbInput].compared);
  const std::string name = platform::UpperCasedAscii(rest.substr(0, rest.find(',')));
  return name == "IDDSK" || name == "IDDIR_" || name.find('%') != std::string::npos;
}

bool RunsCommand(const std::string& line) {
  return line.starts_with('%') || FindVerb(line.c_str()) == kVerbDos;
}

void Forget(KnownDestination& k) {
  k.drive = {std::nullopt, false};
  k.directory = {std::nullopt, false};
}

// The change of one part; false when `in` changes neither.
bool ChangePart(KnownDestination& k, const Instruction& in) {
  switch (in.opcode) {
    case OP_SET_DRIVE:
      k.drive = {in.operand, false};
      return true;
    case OP_SET_PATH:  // one without its final backslash is an error of its own
      k.directory = {in.operand.ends_with('\\') ? std::optional(in.operand) : std::nullopt, false};
      return true;
    case OP_ASK_PATH:
      k.drive.asked = k.directory.asked = true;
      return true;
    case OP_ASK_DRIVE:
      k.drive.asked = true;
      return true;
    case OP_PERFORM:
      if (RunsCommand(in.operand)) ++k.dos_commands;
      if (!SetsDestination(in.operand)) return false;
      Forget(k);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Follow(KnownDestination& k, const Instruction& in) {
  bool changed = ChangePart(k, in);
  if (in.opcode == OP_ASK_SKIP) k.sections.emplace(platform::UpperCasedAscii(in.operand), false);
  if (in.opcode == OP_LABEL) {
    // Behind the label the destination is the one before the section or the one in it.
    const auto section = k.sections.find(platform::UpperCasedAscii(in.operand));
    if (section != k.sections.end()) {
      if (section->second) {
        Forget(k);
        changed = true;
      }
      k.sections.erase(section);
    }
  }
  if (!changed) return false;
  for (auto& section : k.sections) section.second = true;
  ++k.changes;
  return true;
}

DestinationKey KeyOf(const KnownDestination& k) {
  if (!k.drive.text || !k.directory.text) return {"?" + std::to_string(k.changes) + "|", "", false};
  std::string path = *k.drive.text + *k.directory.text;
  for (char& c : path) c = c == '/' ? '\\' : c;
  const std::string form = path.empty() ? "" : DosForm(path);
  const bool absolute = form.size() >= 3 && form[1] == ':' && form[2] == '\\' &&
                        platform::AsciiUpper(form[0]) >= 'A' &&
                        platform::AsciiUpper(form[0]) <= 'Z';
  return {absolute ? form : "#" + std::to_string(k.dos_commands) + "|" + form, form,
          k.drive.asked || k.directory.asked};
}

}  // namespace vyn::pack
