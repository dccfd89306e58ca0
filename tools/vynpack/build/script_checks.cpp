// Checks that need the whole script or the file system: every ASK_SKIP finds its label
// further on, every label is named, targets can be installed, command lines start
// with a verb the installer knows, DOS commands fit DOS's command tail, nothing follows
// END, and every source is a readable file.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "build/did_you_mean.h"
#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "platform/run_command.h"
#include "script/command_line.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

// Whole names with A-Z folded, as the installer compares labels and CON.
bool EqualFolded(const std::string& a, const std::string& b) {
  return a.size() == b.size() && platform::StartsWithIgnoringCase(a.data(), b.data(), a.size());
}

bool IsShortName(const std::string& part) {
  const size_t dot = part.find('.');
  const std::string base = part.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : part.substr(dot + 1);
  if (base.empty() || base.size() > kDosBaseName || extension.size() > kDosExtension) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  for (char c : base + extension) {
    if (!IsDosNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A line that could not be parsed may be the label or the ASK_SKIP: no check then.
void CheckLabels(const Script& s, Diagnostics& d) {
  if (!s.complete) return;
  const auto& list = s.instructions;
  for (size_t i = 0; i < list.size(); ++i) {
    const Instruction& in = list[i];
    if (in.opcode != OP_ASK_SKIP && in.opcode != OP_LABEL) continue;
    bool found = false;
    if (in.opcode == OP_ASK_SKIP) {
      for (size_t j = i + 1; j < list.size() && !found; ++j) {
        found = list[j].opcode == OP_LABEL && EqualFolded(list[j].operand, in.operand);
      }
      if (!found) d.Error(in.operand_at, "no LABEL \"" + in.operand + "\" follows this ASK_SKIP");
    } else {
      for (size_t j = 0; j < i && !found; ++j) {
        found = list[j].opcode == OP_ASK_SKIP && EqualFolded(list[j].operand, in.operand);
      }
      if (!found)
        d.Warning(in.operand_at, "no ASK_SKIP before it names label \"" + in.operand + "\"");
    }
  }
}

// "did you mean" for a command line's first word that is a misspelt verb.
std::string VerbLike(const std::string& line) {
  std::string word = line.substr(0, line.find(' '));
  platform::UpperCaseAscii(word);
  std::vector<std::string> verbs;
  for (const CommandVerb& verb : kCommandVerbs) {
    std::string text = verb.text;
    if (text.ends_with(' ')) text.pop_back();
    if (text != word) verbs.push_back(text);  // "ECHO" alone is no misspelling
  }
  return DidYouMean(word, verbs);
}

void CheckCommandLine(const Instruction& in, Diagnostics& d) {
  const std::string& line = in.operand;
  const bool known = line.starts_with('%')  // a variable may expand to a verb
                     || FindVerb(line.c_str()) >= 0;
  if (!known) {
    d.Warning(in.operand_at,
              "command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, INPUT; the "
              "installer ignores it",
              VerbLike(line));
  }
  const size_t tail = line.size() - kCommandVerbs[kVerbDos].compared;
  if (FindVerb(line.c_str()) == kVerbDos && tail > platform::kMaxCommandLength) {
    d.Warning(in.operand_at, "DOS command of " + std::to_string(tail) +
                                 " characters; DOS runs at most " +
                                 std::to_string(platform::kMaxCommandLength));
  }
}

void CheckSource(const Script& s, const Instruction& in, Diagnostics& d) {
  const std::string path = in.source.starts_with('/') ? in.source : s.folder + "/" + in.source;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    d.Error(in.source_at, "source '" + in.source + "' is a folder",
            "take a whole folder with FILES \"FOLDER\\\" FROM \"" + in.source + "/\"");
  } else if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    d.Error(in.source_at, "source file '" + in.source + "' not found",
            NotFoundNote(s.folder, in.source, false));
  }
}

}  // namespace

bool IsDosNameCharacter(unsigned char c) {
  return isalnum(c) || c >= 0x80 || strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::string NameInOtherCase(const std::string& path) {
  const std::filesystem::path wanted(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(wanted.parent_path(), error)) {
    const std::string name = entry.path().filename();
    if (name != wanted.filename() && EqualFolded(name, wanted.filename())) return name;
  }
  return "";
}

std::string NotFoundNote(const std::string& folder, const std::string& source, bool want_folder) {
  const std::string path = source.starts_with('/') ? source : folder + "/" + source;
  if (const std::string other = NameInOtherCase(path); !other.empty()) {
    return std::string("the ") + (want_folder ? "folder" : "file") + " on disk is '" + other +
           "': source names are case-sensitive on this host";
  }
  if (const std::string near = NearestPath(folder, source, want_folder); !near.empty())
    return "did you mean '" + near + "'?";
  return "looked for " + std::filesystem::absolute(path).lexically_normal().string();
}

bool IsDosPath(const std::string& name) {
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('\\', start);
    if (!IsShortName(name.substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

void CheckScript(const Script& s, Diagnostics& d, bool strict) {
  CheckLabels(s, d);
  CheckDestinations(s, d);
  CheckTargets(s, d, strict);
  bool seen_end = false;
  bool warned_after_end = false;  // once is enough
  for (const Instruction& in : s.instructions) {
    if (seen_end && !warned_after_end) {
      d.Warning(in.at, "instruction after END is never run");
      warned_after_end = true;
    }
    if (in.opcode == OP_END) seen_end = true;
    if (in.opcode == OP_PERFORM) CheckCommandLine(in, d);
    if (in.opcode == OP_FILE) CheckSource(s, in, d);
  }
}

}  // namespace vyn::pack
