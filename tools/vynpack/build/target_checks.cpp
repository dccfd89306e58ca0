// Targets that can never install: a drive, a leading backslash or a '..' part (a target is
// written below the destination), a part that DOS takes as a device whatever its folder and
// extension (AUX, nul.txt, SUB\COM1.DAT), and two targets of one destination that DOS sees
// as one name: a file twice (but for the same name again in a skippable section), or a file
// and a folder. The target "CON" alone is the console record and none of these.
#include <algorithm>
#include <map>
#include <set>

#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

// The devices of every DOS besides COM1 to COM9 and LPT1 to LPT9.
constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};

constexpr char kDeviceNote[] =
    "rename it: DOS takes CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 and CLOCK$ as "
    "devices in any folder, with any extension and in any letter case";
constexpr char kBelowNote[] =
    "choose the drive and folder with SET_PATH or ASK_PATH, and write the target below them";
constexpr char kRenameNote[] =
    "give one of them another name: DOS names ignore letter case and keep 8 characters, a "
    "dot and 3 of each part";
constexpr char kFolderNote[] = "one DOS name cannot be a file and a folder: rename one of them";

std::vector<std::string> PartsOf(const std::string& target) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = target.find('\\', start);
    parts.push_back(target.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool IsDevice(const std::string& base) {  // upper-cased
  for (const char* device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

bool ChangesDestination(uint16_t opcode) {
  return opcode == OP_SET_PATH || opcode == OP_ASK_PATH || opcode == OP_SET_DRIVE ||
         opcode == OP_ASK_DRIVE;
}

// A record as a message names it: a FILE line by its target, a FILES record by its file.
std::string Describe(const Instruction& in) {
  return in.generated ? "'" + in.source + "' (target " + in.operand + ")"
                      : "target \"" + in.operand + "\"";
}

std::string OfLine(const Instruction& in) {
  return Describe(in) + " of line " + std::to_string(in.at.line);
}

SourcePosition PlaceOf(const Instruction& in) {
  return in.generated ? in.source_at : in.operand_at;
}

// The targets installed since the destination was last named, by their DOS names.
struct Placed {
  std::map<std::string, const Instruction*> files;
  std::map<std::string, const Instruction*> folders;  // every folder of those files
};

std::string Upper(std::string text) {
  platform::UpperCaseAscii(text);
  return text;
}

// Reports the clash of `in` with a target placed before it; false when there is none. The
// same name written again in a section an ASK_SKIP can skip is an override the user
// chooses ("install the VGA driver over the EGA one?"), no clash.
bool ReportClash(const Instruction& in, const std::string& form, const Placed& placed,
                 bool skippable, Diagnostics& d) {
  if (const auto it = placed.files.find(form); it != placed.files.end()) {
    if (skippable && Upper(in.operand) == Upper(it->second->operand)) return false;
    d.Error(PlaceOf(in),
            Describe(in) + " is the same DOS name as " + OfLine(*it->second) + ": both are " +
                form + " on DOS, and the later replaces the earlier",
            kRenameNote);
    return true;
  }
  if (const auto it = placed.folders.find(form); it != placed.folders.end()) {
    d.Error(
        PlaceOf(in),
        Describe(in) + " is a file, but " + OfLine(*it->second) + " makes " + form + " a folder",
        kFolderNote);
    return true;
  }
  for (size_t slash = form.find('\\'); slash != std::string::npos;
       slash = form.find('\\', slash + 1)) {
    const auto it = placed.files.find(form.substr(0, slash));
    if (it == placed.files.end()) continue;
    d.Error(PlaceOf(in),
            Describe(in) + " needs a folder " + it->first + ", but " + OfLine(*it->second) +
                " is a file of that DOS name",
            kFolderNote);
    return true;
  }
  return false;
}

void Place(const Instruction& in, const std::string& form, Placed& placed) {
  placed.files.emplace(form, &in);
  for (size_t slash = form.find('\\'); slash != std::string::npos;
       slash = form.find('\\', slash + 1)) {
    placed.folders.emplace(form.substr(0, slash), &in);
  }
}

// A target that is no 8.3 name installs as DOS cuts it on DOS and whole elsewhere: a
// warning, or under --strict an error.
void ReportLongName(const Instruction& in, bool strict, Diagnostics& d) {
  const std::string message = "target name \"" + in.operand + "\" is not a DOS 8.3 name";
  if (!strict) {
    d.Warning(in.operand_at, message);
    return;
  }
  d.Error(in.operand_at, message + "; --strict refuses it",
          "DOS installs it as " + DosForm(in.operand) +
              " and the Linux installer keeps it whole: give it an 8.3 name");
}

}  // namespace

std::string DeviceIn(const std::string& target) {
  for (std::string part : PartsOf(target)) {
    platform::UpperCaseAscii(part);
    const std::string base = part.substr(0, part.find('.'));
    if (IsDevice(base)) return base;
  }
  return "";
}

std::string DosForm(const std::string& target) {
  std::string form;
  for (std::string part : PartsOf(target)) {
    platform::UpperCaseAscii(part);
    const size_t dot = part.find('.');
    form += part.substr(0, std::min(dot, kDosBaseName));
    if (dot != std::string::npos) form += "." + part.substr(dot + 1, kDosExtension);
    form += '\\';
  }
  form.pop_back();
  return form;
}

std::optional<TargetProblem> FindTargetProblem(const std::string& target, const std::string& what) {
  const std::string named = what + " \"" + target + "\"";
  if (target.size() >= 2 && target[1] == ':')
    return TargetProblem{named + " has a drive: targets go below the destination", kBelowNote};
  if (target.starts_with('\\')) {
    const size_t rest = target.find_first_not_of('\\');  // none in "\\"
    return TargetProblem{
        named + " starts with a backslash: targets go below the destination",
        (rest == std::string::npos ? "" : "write \"" + target.substr(rest) + "\"; ") + kBelowNote};
  }
  for (const std::string& part : PartsOf(target)) {
    if (part == "..")
      return TargetProblem{named + " has a '..' part: it would be written outside the destination",
                           kBelowNote};
  }
  const std::string device = DeviceIn(target);
  if (device.empty()) return std::nullopt;
  return TargetProblem{
      named + " names the DOS device " + device +
          ": the installer would write to the device instead of a file",
      kDeviceNote + std::string(device == "CON" && what == "target"
                                    ? "; the target \"CON\" alone shows the file on the screen"
                                    : "")};
}

void CheckTargets(const Script& script, Diagnostics& d, bool strict) {
  Placed placed;
  std::set<std::string> sections;  // the labels of the ASK_SKIPs whose sections are open
  for (const Instruction& in : script.instructions) {
    if (ChangesDestination(in.opcode)) placed = {};
    if (in.opcode == OP_ASK_SKIP) sections.insert(Upper(in.operand));
    if (in.opcode == OP_LABEL) sections.erase(Upper(in.operand));
    if (in.opcode != OP_FILE) continue;
    if (!in.generated) {
      if (platform::EqualsIgnoringCase(in.operand.c_str(), "CON")) continue;
      if (const std::optional<TargetProblem> problem = FindTargetProblem(in.operand, "target")) {
        d.Error(in.operand_at, problem->message, problem->note);
        continue;
      }
      if (!IsDosPath(in.operand)) ReportLongName(in, strict, d);
    }
    const std::string form = DosForm(in.operand);
    if (!ReportClash(in, form, placed, !sections.empty(), d)) Place(in, form, placed);
  }
}

}  // namespace vyn::pack
