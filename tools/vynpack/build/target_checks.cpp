// Targets that can never install: a drive, a leading backslash or a '..' part (a target is
// written below the destination), a part that DOS takes as a device whatever its folder and
// extension (AUX, nul.txt, SUB\COM1.DAT), and two targets that DOS sees as one name in one
// folder: a file twice (but for the same name again in a skippable section), or a file and
// a folder. Targets are compared by their whole paths where the destination is known at
// build time (known_destination.h), else within the stretch of one destination. The target
// "CON" alone is the console record and none of these.
#include <algorithm>
#include <map>
#include <set>

#include "build/known_destination.h"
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

// A target placed, under its whole DOS path: the destination's key and its DOS name.
struct PlacedTarget {
  const Instruction* in;
  size_t key_length;    // of the destination's key in front of its path
  int segment;          // its stretch of the script: the destination changes before it
  std::string shown;    // the destination as DOS names it
  bool defaults_only;   // the destination is known for the run of the questions' defaults
  std::string written;  // the destination and the target as written, upper-cased
};

// The targets installed so far, by their whole DOS paths (the destination's key and the
// DOS name), and every folder of those paths.
struct Placed {
  std::map<std::string, PlacedTarget> files;
  std::map<std::string, PlacedTarget> folders;
};

// A path of `placed` as a message names it: below the destination in the same stretch of
// the script, else with the destination in front.
std::string Shown(const std::string& path, const PlacedTarget& placed, const PlacedTarget& now) {
  const std::string below = path.substr(std::min(placed.key_length, path.size()));
  return placed.segment == now.segment ? below : placed.shown + below;
}

// " when ..." for a clash of destinations that are one only on the run of the defaults.
std::string DefaultsClause(const PlacedTarget& a, const PlacedTarget& b) {
  return a.segment != b.segment && (a.defaults_only || b.defaults_only)
             ? " when every question keeps its default (Enter, or SETUP /D)"
             : "";
}

// Reports the clash of `now` (at `path`) with a target placed before it; false when there
// is none. The same name written again in a section an ASK_SKIP can skip is an override
// the user chooses ("install the VGA driver over the EGA one?"), no clash.
bool ReportClash(const PlacedTarget& now, const std::string& path, const Placed& placed,
                 bool skippable, Diagnostics& d) {
  const Instruction& in = *now.in;
  if (const auto it = placed.files.find(path); it != placed.files.end()) {
    const PlacedTarget& before = it->second;
    if (skippable && now.written == before.written) return false;
    d.Error(PlaceOf(in),
            Describe(in) + " is the same DOS name as " + OfLine(*before.in) + ": both are " +
                Shown(path, before, now) + " on DOS" + DefaultsClause(before, now) +
                ", and the later replaces the earlier",
            kRenameNote);
    return true;
  }
  if (const auto it = placed.folders.find(path); it != placed.folders.end()) {
    d.Error(PlaceOf(in),
            Describe(in) + " is a file, but " + OfLine(*it->second.in) + " makes " +
                Shown(path, it->second, now) + " a folder" + DefaultsClause(it->second, now),
            kFolderNote);
    return true;
  }
  for (size_t slash = path.find('\\'); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    const auto it = placed.files.find(path.substr(0, slash));
    if (it == placed.files.end()) continue;
    d.Error(PlaceOf(in),
            Describe(in) + " needs a folder " + Shown(it->first, it->second, now) + ", but " +
                OfLine(*it->second.in) + " is a file of that DOS name" +
                DefaultsClause(it->second, now),
            kFolderNote);
    return true;
  }
  return false;
}

void Place(const PlacedTarget& target, const std::string& path, Placed& placed) {
  placed.files.emplace(path, target);
  for (size_t slash = path.find('\\'); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    placed.folders.emplace(path.substr(0, slash), target);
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
    part = TrimmedPart(part);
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
    if (!part.empty() && TrimmedPart(part).empty())
      return TargetProblem{named + " has a part of only dots and blanks, which is no DOS name",
                           "give that part a name"};
  }
  if (const std::string trimmed = TrimmedForDos(target); trimmed.find(' ') != std::string::npos) {
    std::string underlined = trimmed;
    std::replace(underlined.begin(), underlined.end(), ' ', '_');
    return TargetProblem{named +
                             " holds a blank inside a name: DOS commands and batch files "
                             "take a blank as the end of a name, and DOS versions differ on "
                             "such a file",
                         "write it without the blank, or with _ for it: \"" + underlined + "\""};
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
  KnownDestination destination;
  for (const Instruction& in : script.instructions) {
    Follow(destination, in);
    if (in.opcode != OP_FILE) continue;
    if (!in.generated) {
      if (platform::EqualsIgnoringCase(in.operand.c_str(), "CON")) continue;
      if (const std::optional<TargetProblem> problem = FindTargetProblem(in.operand, "target")) {
        d.Error(in.operand_at, problem->message, problem->note);
        continue;
      }
      if (!IsDosPath(in.operand)) ReportLongName(in, strict, d);
    }
    const DestinationKey key = KeyOf(destination);
    const PlacedTarget target{
        &in,       key.key.size(),    destination.changes,
        key.shown, key.defaults_only, platform::UpperCasedAscii(key.shown + in.operand)};
    const std::string path = key.key + DosForm(in.operand);
    if (!ReportClash(target, path, placed, !destination.sections.empty(), d))
      Place(target, path, placed);
  }
}

}  // namespace vyn::pack
