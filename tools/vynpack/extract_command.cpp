// vynpack extract: the files of a package written below DIR with their stamps, nothing
// run. A name is split at backslashes (and slashes) into directories; a name with a drive,
// a leading separator or a ".." part would leave DIR and is refused. A later record of the
// same name overwrites an earlier one. CON records go to standard output when asked for.
// A file gets its stamp only when it was written whole: a record cut by the end of the
// package leaves what is there unstamped, a failed write leaves nothing, and either is
// named with exit status 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "commands.h"
#include "dos_stamp.h"
#include "host_files.h"
#include "installer_check.h"
#include "platform/ascii_case.h"
#include "script/opcodes.h"

namespace vyn::pack {
namespace {

constexpr mode_t kDirectoryMode = 0755;

std::string Folded(std::string text) {
  for (char& c : text) c = platform::AsciiLower(c);
  return text;
}

// The parts of a name below DIR; empty with `why` set when the name would leave it.
std::vector<std::string> SafeParts(const std::string& name, std::string& why) {
  if (name.find(':') != std::string::npos) why = "it names a drive";
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) why = "it is an absolute path";
  std::vector<std::string> parts;
  size_t start = 0;
  while (why.empty()) {
    const size_t end = name.find_first_of("\\/", start);
    const std::string part = name.substr(start, end - start);
    if (part == "..") why = "it has a \"..\" part";
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (why.empty() && parts.empty()) why = "it names no file";
  if (!why.empty()) parts.clear();
  return parts;
}

// Creates the directories above the file and returns its host path.
std::string PreparePath(const std::string& directory, const std::vector<std::string>& parts) {
  std::string path = directory;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    path += "/" + parts[i];
    mkdir(path.c_str(), kDirectoryMode);
  }
  return path + "/" + parts.back();
}

// The record's bytes, or the fault of its first bad block.
std::optional<std::string> ExpandRecord(const WalkedItem& item, std::string& content) {
  std::vector<uint8_t> block;
  for (size_t b = 0; b < item.blocks.size() && !item.blocks[b].cut; ++b) {
    if (std::optional<std::string> fault = ExpandBlock(item.blocks[b], block)) {
      return "block " + std::to_string(b + 1) + ": " + *fault;
    }
    content.append(block.begin(), block.end());
  }
  return std::nullopt;
}

bool Stamp(const std::string& path, DosDateTime stamp) {
  const time_t when = StampToTime(stamp);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

struct Extractor {
  const ExtractCommand& command;
  const WalkedPackage& package;
  Diagnostics& d;
  std::set<std::string> written;
  int faults = 0;

  void Error(const std::string& message) {
    d.Error(message);
    ++faults;
  }

  // Writes one record's content to its host path; the stamp only when it is whole.
  void Write(const WalkedItem& item, const std::string& label, const std::string& path,
             const std::string& content) {
    if (!written.insert(Folded(path)).second)
      d.Warning(label + ": overwrites an earlier record of that name");
    if (std::optional<std::string> problem = OutputProblem(path, {package.identity}, {"package"}))
      return Error(label + ": '" + path + "' not written: " + *problem);
    std::string why;
    if (!WriteWholeFile(path, content.data(), content.size(), why))
      return Error(label + ": cannot write '" + path + "' whole (" + why +
                   "); nothing is left of it");
    if (item.cut) {
      return Error(label + ": the package ends inside it; '" + path + "' holds its first " +
                   std::to_string(content.size()) + " bytes only and has no stamp");
    }
    if (!Stamp(path, item.stamp)) Error(label + ": cannot stamp '" + path + "'");
  }

  void Record(const WalkedItem& item) {
    const std::string label = "record '" + item.operand + "'";
    if (item.name_cut) return Error(label + ": the package ends inside its name; not extracted");
    const bool console = Folded(item.operand) == "con";
    std::string why;
    const std::vector<std::string> parts =
        console ? std::vector<std::string>{} : SafeParts(item.operand, why);
    if (!why.empty()) {
      d.Warning(label + ": not extracted, since " + why);
      return;
    }
    if (console && !command.console) return;
    std::string content;
    if (std::optional<std::string> fault = ExpandRecord(item, content))
      return Error(label + ": " + *fault + "; not extracted");
    if (console) {
      fwrite(content.data(), 1, content.size(), stdout);
      if (item.cut)
        Error(label + ": the package ends inside it; only its first " +
              std::to_string(content.size()) + " bytes are shown");
      return;
    }
    Write(item, label, PreparePath(command.directory, parts), content);
  }
};

}  // namespace

int RunExtract(const ExtractCommand& command) {
  Diagnostics d(command.package);
  int status = kExitOk;
  std::optional<WalkedPackage> package = OpenInstaller(command.package, d, status);
  if (!package) return status;
  std::string error;
  if (!MakeDirectories(command.directory, error)) {
    d.Error(error);
    return kExitUsage;
  }
  Extractor extractor{command, *package, d, {}, d.errors()};
  const std::vector<StreamFinding> findings = CheckStream(*package);
  for (const WalkedItem& item : package->items) {
    if (item.known && item.opcode == script::OP_FILE) extractor.Record(item);
  }
  fflush(stdout);
  extractor.faults += ReportStream(findings, d, StreamFault::kCutRecord);
  return extractor.faults == 0 ? kExitOk : kExitFault;
}

}  // namespace vyn::pack
