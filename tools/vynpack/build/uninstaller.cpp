// The uninstaller: before each END (and at the end of the script), command lines that
// write UNINSTAL.BAT in the destination, a batch file every DOS command interpreter runs:
//   @ECHO OFF
//   IF EXIST %ID_%DATA\MAPS.DAT DEL %ID_%DATA\MAPS.DAT     every installed file
//   IF EXIST %ID_%DATA\NUL RD %ID_%DATA                    its folders, deepest first
//   IF EXIST %ID_%UNINSTAL.BAT DEL %ID_%UNINSTAL.BAT       itself, last
// WRITE expands %ID_% as the installer runs, so a typed destination or /D= is the one named.
#include <algorithm>
#include <set>

#include "build/script.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

using namespace script;

constexpr char kBatchName[] = "UNINSTAL.BAT";
constexpr char kVariable[] = "%ID_%";
constexpr char kCreate[] = "CREATE ";
// COMMAND.COM reads at most 127 characters of a batch line.
constexpr size_t kLongestBatchLine = 127;

// One file or folder below one destination: the prefix as written, the name in any case.
std::string EntryKey(const std::string& prefix, const std::string& name) {
  return prefix + '\0' + platform::UpperCasedAscii(name);
}

bool IsConsole(const std::string& target) {
  return platform::UpperCasedAscii(target) == "CON";
}

// The last part of a path (after its last backslash, slash, colon or %).
std::string LastPart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:%");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// What a batch line cannot hold of a name, described; empty when it can hold all of it. DOS
// has no quotes: a blank ends the name, % opens a variable, & and ^ are cmd's operators.
std::string UnfitCharacter(const std::string& path) {
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '&' || c == '^') return std::string("'") + c + "'";
    if (c == '\\' || c == '/' || c == '.' || c == ':' || IsDosNameCharacter(byte)) continue;
    if (c == ' ') return "a blank";
    if (byte < 0x20) return "a control character";
    return std::string("'") + c + "'";
  }
  return "";
}

struct Listed {
  std::string prefix;  // "%ID_%" or the destination as written
  std::string name;    // below it, backslashes between the parts
  SourcePosition at;
};

// Where the files stand: the destination instructions seen so far.
struct Destination {
  std::string drive, path;  // the latest SET_DRIVE and SET_PATH operands
  int changes = 0;          // destination instructions so far
  SourcePosition named_at;  // the operand of the latest SET_DRIVE or SET_PATH
  bool set = false;         // a SET_DRIVE with a drive or a SET_PATH ran outside any section
  // The question (or a SET inside a section) that makes the drive or the path unknown until
  // a SET outside any section; ASK_PATH counts for both, since /D= gives it a drive too.
  std::optional<SourcePosition> drive_asked, path_asked;
  std::optional<SourcePosition> Asked() const { return path_asked ? path_asked : drive_asked; }
};

class UninstallerWriter {
 public:
  explicit UninstallerWriter(Diagnostics& d) : d_(d) {}

  void Step(const Instruction& in, std::vector<Instruction>& out) {
    const uint16_t op = in.opcode;
    if (op == OP_END) AddBlock(in.at, out);
    if (op == OP_ASK_SKIP) ++open_sections_;
    if (op == OP_LABEL && open_sections_ > 0) --open_sections_;
    if (op == OP_SET_DRIVE || op == OP_SET_PATH || op == OP_ASK_DRIVE || op == OP_ASK_PATH)
      ChangeDestination(in);
    if (op == OP_FILE && !IsConsole(in.operand)) List(in.operand, in.operand_at);
    if (op == OP_PERFORM) Performed(in);
    out.push_back(in);
    if (snapshots_.empty() || snapshots_.back().changes != dest_.changes)
      snapshots_.push_back({dest_.changes, dest_.drive, dest_.path, dest_.Asked()});
  }

  // A script that does not end with END gets the lines at its end, placed (for messages) at
  // its last instruction, or at UNINSTALLER in a script of none.
  void Finish(const Script& script, std::vector<Instruction>& out) {
    const std::vector<Instruction>& list = script.instructions;
    if (list.empty() || list.back().opcode != OP_END)
      AddBlock(list.empty() ? script.uninstaller.value_or(SourcePosition{1, 1}) : list.back().at,
               out);
  }

 private:
  void ChangeDestination(const Instruction& in) {
    const bool drive = in.opcode == OP_SET_DRIVE || in.opcode == OP_ASK_DRIVE;
    const bool question = in.opcode == OP_ASK_DRIVE || in.opcode == OP_ASK_PATH;
    if (question || open_sections_ > 0) {
      (drive ? dest_.drive_asked : dest_.path_asked) = in.at;
      if (in.opcode == OP_ASK_PATH) dest_.drive_asked = in.at;
    } else {
      (drive ? dest_.drive : dest_.path) = in.operand;
      dest_.named_at = in.operand_at;
      (drive ? dest_.drive_asked : dest_.path_asked) = std::nullopt;
      dest_.set = dest_.set || !in.operand.empty();
    }
    ++dest_.changes;
  }

  // A CREATE of the script's own: a file of the install when it lies in the destination.
  void Performed(const Instruction& in) {
    const std::string line = in.operand;
    if (!platform::UpperCasedAscii(line).starts_with(kCreate)) return;
    const std::string file = line.substr(sizeof kCreate - 1);
    if (platform::UpperCasedAscii(LastPart(file)) == kBatchName) {
      d_.Error(in.operand_at,
               "the script writes " + std::string(kBatchName) +
                   " itself, and the uninstaller would write it again",
               std::string("leave out UNINSTALLER and --uninstaller, or the script's own ") +
                   kBatchName);
      return;
    }
    if (platform::UpperCasedAscii(file).starts_with(kVariable) &&
        file.find('%', sizeof kVariable - 1) == std::string::npos)
      List(file.substr(sizeof kVariable - 1), in.operand_at);
  }

  void List(std::string name, SourcePosition at) {
    std::replace(name.begin(), name.end(), '/', '\\');
    if (platform::UpperCasedAscii(name) == kBatchName) {
      d_.Error(at,
               "the install has a file " + std::string(kBatchName) +
                   ", the name of the uninstaller's batch file",
               "rename the file, or leave out UNINSTALLER and --uninstaller");
      return;
    }
    if (!CheckNamed(at)) return;
    entries_.push_back({dest_.changes, name, at});
  }

  // A file of the current directory, or of a destination that an empty answer leaves unset,
  // cannot be named in the batch file.
  bool CheckNamed(SourcePosition at) {
    if (dest_.changes == 0) {
      d_.Error(at,
               "the uninstaller cannot name this file: no destination is named before it, so it "
               "goes to the current directory",
               "name the destination with SET_PATH (and MAKE_DIR) before the first file");
      return false;
    }
    if (!dest_.set) {
      d_.Error(at,
               "the uninstaller cannot name this file: its destination comes only from a "
               "question, which an empty answer leaves unset",
               "give the destination a default with SET_PATH before ASK_PATH");
      return false;
    }
    return true;
  }

  // The destination %ID_% holds when the defaults stand must fit a batch line as the names do.
  void CheckDefault(const std::string& destination) {
    const std::string unfit = UnfitCharacter(destination);
    if (unfit.empty() || default_reported_) return;
    default_reported_ = true;
    d_.Error(dest_.named_at,
             "the uninstaller's batch file cannot name the destination '" + destination +
                 "': it holds " + unfit +
                 ", which a command interpreter reads as syntax (DOS has no quotes)",
             "choose a destination without it, or leave out UNINSTALLER and --uninstaller");
  }

  void AddBlock(SourcePosition at, std::vector<Instruction>& out);
  std::vector<Listed> Files(std::string& final_default);
  std::optional<std::string> PrefixOf(int changes, SourcePosition at, bool& reported);

  struct Entry {
    int changes;  // the destination instructions before the file
    std::string name;
    SourcePosition at;
  };
  struct Snapshot {  // a destination as it stood, for the files installed to it
    int changes;
    std::string drive, path;
    std::optional<SourcePosition> asked;
  };

  Diagnostics& d_;
  Destination dest_;
  int open_sections_ = 0;
  bool default_reported_ = false;
  std::vector<Entry> entries_;
  std::vector<Snapshot> snapshots_;
};

// The prefix of a file installed after `changes` destination instructions: %ID_% in the
// destination still in force; the destination as written in one that was changed, when no
// question (nor a SET inside a section) came before it; else nothing, with an error.
std::optional<std::string> UninstallerWriter::PrefixOf(int changes, SourcePosition at,
                                                       bool& reported) {
  if (changes == dest_.changes) return kVariable;
  for (const Snapshot& s : snapshots_) {
    if (s.changes != changes) continue;
    if (!s.asked) return s.drive + s.path;
    if (!reported)
      d_.Error(at,
               "the uninstaller cannot name this file: its destination is asked at line " +
                   std::to_string(s.asked->line) +
                   " and changed again before the end, where the batch file is written",
               "install the files of the asked destination last, after those that go elsewhere");
    reported = true;
    return std::nullopt;
  }
  return std::nullopt;
}

// Every file listed so far, once, with its prefix; `final_default` gets what %ID_% holds
// when the script's defaults stand.
std::vector<Listed> UninstallerWriter::Files(std::string& final_default) {
  final_default = dest_.drive + dest_.path;
  std::vector<Listed> files;
  std::set<std::string> seen;
  bool reported = false;
  for (const Entry& e : entries_) {
    const std::optional<std::string> prefix = PrefixOf(e.changes, e.at, reported);
    if (!prefix) continue;
    const std::string named = *prefix == kVariable ? e.name : *prefix + e.name;
    const std::string unfit = UnfitCharacter(named);
    if (!unfit.empty()) {
      d_.Error(e.at,
               "the uninstaller's batch file cannot name '" + named + "': it holds " + unfit +
                   ", which a command interpreter reads as syntax (DOS has no quotes)",
               "rename the file, or leave out UNINSTALLER and --uninstaller");
      continue;
    }
    if (seen.insert(EntryKey(*prefix, e.name)).second) files.push_back({*prefix, e.name, e.at});
  }
  return files;
}

size_t Depth(const std::string& path) {
  return std::count(path.begin(), path.end(), '\\');
}

// The folders below each destination that the files' names hold, deepest first (counted
// with the default destination for %ID_%), each once.
std::vector<Listed> FoldersOf(const std::vector<Listed>& files, const std::string& final_default) {
  std::vector<Listed> folders;
  std::set<std::string> seen;
  for (const Listed& f : files) {
    for (size_t end = f.name.find('\\'); end != std::string::npos;
         end = f.name.find('\\', end + 1)) {
      const Listed folder{f.prefix, f.name.substr(0, end), f.at};
      if (seen.insert(EntryKey(folder.prefix, folder.name)).second) folders.push_back(folder);
    }
  }
  const auto depth = [&](const Listed& l) {
    return Depth((l.prefix == kVariable ? final_default : l.prefix) + l.name);
  };
  std::stable_sort(folders.begin(), folders.end(),
                   [&](const Listed& a, const Listed& b) { return depth(a) > depth(b); });
  return folders;
}

Instruction Line(const std::string& text, SourcePosition at) {
  Instruction in;
  in.opcode = OP_PERFORM;
  in.at = at;
  in.operand = text;
  in.operand_at = at;
  in.generated = true;
  return in;
}

void UninstallerWriter::AddBlock(SourcePosition at, std::vector<Instruction>& out) {
  if (dest_.changes == 0 || !dest_.set) {
    d_.Error(at,
             "the uninstaller has no destination to write " + std::string(kBatchName) +
                 " in: no SET_DRIVE or SET_PATH names one before this point",
             "name the destination with SET_PATH (and MAKE_DIR) before the files");
    return;
  }
  std::string final_default;
  const std::vector<Listed> files = Files(final_default);
  CheckDefault(final_default);
  std::vector<std::string> lines = {"@ECHO OFF"};
  for (const Listed& f : files) {
    const std::string path = f.prefix + f.name;
    lines.push_back("IF EXIST " + path + " DEL " + path);
  }
  for (const Listed& f : FoldersOf(files, final_default)) {
    const std::string path = f.prefix + f.name;
    lines.push_back("IF EXIST " + path + "\\NUL RD " + path);
  }
  // Guarded like the others: a typed destination with a blank (C:\GAMES\SQ 2\) would make a
  // bare DEL name the folder before the blank, and every interpreter here deletes a folder's
  // files for its name (cmd after a question, the built-in one at once).
  lines.push_back("IF EXIST " + std::string(kVariable) + kBatchName + " DEL " + kVariable +
                  kBatchName);
  out.push_back(Line(kCreate + std::string(kVariable) + kBatchName, at));
  for (const std::string& line : lines) {
    std::string expanded = line;
    for (size_t found; (found = expanded.find(kVariable)) != std::string::npos;)
      expanded.replace(found, sizeof kVariable - 1, final_default);
    if (expanded.size() > kLongestBatchLine) {
      d_.Error(at,
               "the uninstaller's line '" + expanded + "' is " + std::to_string(expanded.size()) +
                   " characters; DOS reads at most " + std::to_string(kLongestBatchLine) +
                   " of a batch file's line",
               "shorten the folder names or the destination");
    }
    out.push_back(Line("WRITE " + line, at));
  }
  out.push_back(Line("CLOSE", at));
}

}  // namespace

void AddUninstaller(Script& script, Diagnostics& d) {
  UninstallerWriter writer(d);
  std::vector<Instruction> out;
  for (const Instruction& in : script.instructions) writer.Step(in, out);
  writer.Finish(script, out);
  script.instructions = std::move(out);
}

}  // namespace vyn::pack
