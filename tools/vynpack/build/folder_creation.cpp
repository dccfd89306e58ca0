// Folder lines: before a FILE whose target lies in folders, one command line for each
// folder level not yet known to exist, parents first,
//   DOS IF NOT EXIST %ID_%DATA\NUL MD %ID_%DATA
// silent on a reinstall and the same under DOS and the built-in interpreter. A folder is
// known from its line until the destination changes, or until the end of an ASK_SKIP
// section that made it (a "no" skipped the line, so a later file makes it again). A line
// of this form already in the script (a decompiled package) counts as one made here.
// Written only for a foreign stub: Vyn's own installer makes a target's folders itself.
#include <algorithm>

#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "platform/run_command.h"
#include "script/command_line.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

constexpr char kLineStart[] = "DOS IF NOT EXIST ";
constexpr char kVariable[] = "%ID_%";

std::string FolderLine(const std::string& prefix, const std::string& folder) {
  return kLineStart + prefix + folder + "\\NUL MD " + prefix + folder;
}

// The folder that a line of FolderLine's form makes, or empty.
std::string FolderOfLine(const std::string& line, const std::string& prefix) {
  const std::string start = kLineStart + prefix;
  const size_t mid = line.find("\\NUL MD ");
  if (!platform::UpperCasedAscii(line).starts_with(platform::UpperCasedAscii(start)) ||
      mid == std::string::npos)
    return "";
  const std::string folder = line.substr(start.size(), mid - start.size());
  return platform::UpperCasedAscii(line) == platform::UpperCasedAscii(FolderLine(prefix, folder))
             ? folder
             : "";
}

struct Section {
  std::string label;
  int id;
};

struct KnownFolder {
  std::string folded;
  std::vector<int> sections;  // the ASK_SKIP sections open when it was made
};

class FolderTracker {
 public:
  explicit FolderTracker(Diagnostics& d) : d_(d) {}

  void Step(const Instruction& in, std::vector<Instruction>& out) {
    if (in.opcode == OP_SET_DRIVE || in.opcode == OP_SET_PATH) SetDestination(in);
    if (in.opcode == OP_ASK_DRIVE || in.opcode == OP_ASK_PATH) AskDestination();
    if (in.opcode == OP_ASK_SKIP)
      open_.push_back({platform::UpperCasedAscii(in.operand), next_section_++});
    if (in.opcode == OP_LABEL) CloseSections(platform::UpperCasedAscii(in.operand));
    if (in.opcode == OP_PERFORM) {
      const std::string folder = FolderOfLine(in.operand, prefix_);
      if (!folder.empty()) Remember(folder);
    }
    if (in.opcode == OP_FILE) MakeFolders(in, out);
    out.push_back(in);
  }

 private:
  void SetDestination(const Instruction& in) {
    known_.clear();
    prefix_ = kVariable;
    asked_without_default_ = false;
    (in.opcode == OP_SET_DRIVE ? drive_ : path_) = in.operand;
  }

  void AskDestination() {
    known_.clear();
    if (prefix_.empty()) asked_without_default_ = true;
    prefix_ = kVariable;
  }

  void CloseSections(const std::string& label) {
    for (auto section = open_.begin(); section != open_.end();) {
      if (section->label != label) {
        ++section;
        continue;
      }
      const int id = section->id;
      std::erase_if(known_, [id](const KnownFolder& f) {
        return std::find(f.sections.begin(), f.sections.end(), id) != f.sections.end();
      });
      section = open_.erase(section);
    }
  }

  void Remember(const std::string& folder) {
    std::vector<int> ids;
    for (const Section& s : open_) ids.push_back(s.id);
    known_.push_back({platform::UpperCasedAscii(folder), ids});
  }

  bool Known(const std::string& folder) const {
    const std::string folded = platform::UpperCasedAscii(folder);
    return std::any_of(known_.begin(), known_.end(),
                       [&](const KnownFolder& f) { return f.folded == folded; });
  }

  void MakeFolders(const Instruction& in, std::vector<Instruction>& out);
  bool CheckLength(const Instruction& file, const std::string& line);

  Diagnostics& d_;
  std::string prefix_;  // "%ID_%" once the script has named a destination
  std::string drive_, path_;
  bool asked_without_default_ = false;
  bool warned_no_default_ = false;
  std::vector<Section> open_;
  std::vector<KnownFolder> known_;
  int next_section_ = 0;
};

// The DOS command's length as written and, when the destination is the script's default,
// as the installer expands it; an error past the limit.
bool FolderTracker::CheckLength(const Instruction& file, const std::string& line) {
  const size_t verb = kCommandVerbs[kVerbDos].compared;
  size_t length = line.size() - verb;
  std::string expanded = line;
  if (!prefix_.empty() && !asked_without_default_) {
    for (size_t at; (at = expanded.find(kVariable)) != std::string::npos;)
      expanded.replace(at, sizeof kVariable - 1, drive_ + path_);
    length = std::max(length, expanded.size() - verb);
  }
  if (length <= platform::kMaxCommandLength) return true;
  d_.Error(file.operand_at,
           "the folder line '" + line + "' is a DOS command of " + std::to_string(length) +
               " characters" + (expanded != line ? " with the destination " + drive_ + path_ : "") +
               "; DOS runs at most " + std::to_string(platform::kMaxCommandLength),
           "shorten the folder names or the destination");
  return false;
}

void FolderTracker::MakeFolders(const Instruction& in, std::vector<Instruction>& out) {
  const std::string& name = in.operand;
  if (name.starts_with('\\') || name.find(':') != std::string::npos) return;
  for (size_t end = name.find('\\'); end != std::string::npos; end = name.find('\\', end + 1)) {
    const std::string folder = name.substr(0, end);
    const std::string last = folder.substr(folder.rfind('\\') + 1);
    if (last.empty() || last == "." || last == ".." || Known(folder)) continue;
    if (asked_without_default_ && !warned_no_default_) {
      d_.Warning(in.operand_at,
                 "the folders of this file are made below %ID_%, which an empty answer to "
                 "ASK_PATH leaves unset",
                 "give the destination a default with SET_PATH before ASK_PATH");
      warned_no_default_ = true;
    }
    const std::string line = FolderLine(prefix_, folder);
    if (!CheckLength(in, line)) return;
    Instruction perform;
    perform.opcode = OP_PERFORM;
    perform.at = in.at;
    perform.operand = line;
    perform.operand_at = in.operand_at;
    perform.generated = true;
    out.push_back(std::move(perform));
    Remember(folder);
  }
}

}  // namespace

void AddFolderLines(Script& script, Diagnostics& d) {
  FolderTracker tracker(d);
  std::vector<Instruction> out;
  for (const Instruction& in : script.instructions) tracker.Step(in, out);
  script.instructions = std::move(out);
}

}  // namespace vyn::pack
