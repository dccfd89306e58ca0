// vynpack extract: the files of a package written below DIR with their stamps, nothing
// run. A name is split at backslashes (and slashes) into directories; a name with a drive,
// a leading separator or a ".." part would leave DIR and is refused. A later record of the
// same name overwrites an earlier one. CON records go to standard output when asked for.
// A file gets its stamp only when it was written whole: a record cut by the end of the
// package leaves what is there unstamped, a failed write leaves nothing, and either is
// named with exit status 1. Below DIR every folder and file is opened a name at a time
// from DIR's handle and never through a link: a link already there is named (status 1)
// and left alone, and the other records are extracted. A control byte in a name is \xHH
// in messages and '_' on the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "inspect/block_expander.h"
#include "inspect/confined_output.h"
#include "inspect/inspect_commands.h"
#include "inspect/installer_check.h"
#include "inspect/name_text.h"
#include "inspect/streamed_file.h"
#include "platform/common/ascii_case.h"
#include "script/opcodes.h"
#include "shared/diagnostics.h"
#include "shared/dos_stamp.h"
#include "shared/host_files.h"

namespace vyn::pack {
namespace {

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

// The blocks of a record up to the first one the package cuts.
std::vector<WalkedBlock> WholeBlocks(const WalkedItem& item) {
  std::vector<WalkedBlock> blocks;
  for (const WalkedBlock& block : item.blocks) {
    if (block.cut) break;
    blocks.push_back(block);
  }
  return blocks;
}

// The fault of the first bad block, or empty. Every block is checked before any of the
// record is written, so that a bad record leaves nothing behind.
std::optional<std::string> RecordFault(const std::vector<WalkedBlock>& blocks,
                                       const PackageBytes& bytes) {
  std::optional<std::string> fault;
  ExpandInOrder(
      blocks, ExpandJobs(),
      [&](size_t b, const std::optional<std::string>& block_fault, const std::vector<uint8_t>&) {
        if (block_fault) fault = "block " + std::to_string(b + 1) + ": " + *block_fault;
        return !block_fault;
      },
      bytes);
  return fault;
}

// Hands the expanded bytes of sound blocks to `put` in order; returns their sum, or
// stops early when `put` returns false.
uint64_t StreamRecord(const std::vector<WalkedBlock>& blocks, const PackageBytes& bytes,
                      const std::function<bool(const std::vector<uint8_t>&)>& put) {
  uint64_t size = 0;
  ExpandInOrder(
      blocks, ExpandJobs(),
      [&](size_t, const std::optional<std::string>&, const std::vector<uint8_t>& expanded) {
        size += expanded.size();
        return put(expanded);
      },
      bytes);
  return size;
}

bool Stamp(const FolderHandle& folder, const std::string& name, DosDateTime stamp) {
  const time_t when = StampToTime(stamp);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(folder.fd(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

struct Extractor {
  const ExtractCommand& command;
  const WalkedPackage& package;
  Diagnostics& d;
  const FolderHandle& root;
  std::map<std::string, std::string> written;  // folded host path: the record's name
  int faults = 0;

  void Error(const std::string& message) {
    d.Error(message);
    ++faults;
  }

  // Says when the host path was made from a name with control bytes, and when an earlier
  // record already wrote that host path.
  void NoteHostPath(const WalkedItem& item, const std::string& label, const std::string& path) {
    if (HostPart(item.operand) != item.operand)
      d.Warning(label + ": written as '" + path + "', since a host name holds no control bytes");
    const auto [earlier, first] = written.emplace(Folded(path), item.operand);
    if (first) return;
    if (Folded(earlier->second) == Folded(item.operand)) {
      d.Warning(label + ": overwrites an earlier record of that name");
    } else {
      d.Warning(label + ": overwrites the earlier record '" + EscapedName(earlier->second) +
                "', written to the same host file");
    }
    earlier->second = item.operand;
  }

  // Writes one record's blocks to `name` in `folder`; the stamp only when it is whole.
  void Write(const WalkedItem& item, const std::string& label, const FolderHandle& folder,
             const std::string& name, const std::vector<WalkedBlock>& blocks) {
    const std::string path = folder.Child(name);
    NoteHostPath(item, label, path);
    if (std::optional<std::string> problem = ConfinedOutputProblem(folder, name, package.identity))
      return Error(label + ": '" + path + "' not written: " + *problem);
    std::string why;
    StreamedFile out;
    const auto cannot_write = [&] {
      Error(label + ": cannot write '" + path + "' whole (" + why + "); nothing is left of it");
    };
    if (DetachHardLinks(folder, name))
      d.Warning(label + ": '" + path + "' had other hard links; replaced, not written through");
    if (!out.OpenIn(folder.fd(), name, why)) return cannot_write();
    const uint64_t size = StreamRecord(
        blocks, package.bytes,
        [&](const std::vector<uint8_t>& bytes) { return out.Append(bytes.data(), bytes.size()); });
    if (!out.Close(why)) return cannot_write();
    if (item.cut) {
      return Error(label + ": the package ends inside it; '" + path + "' holds its first " +
                   std::to_string(size) + " bytes only and has no stamp");
    }
    if (!Stamp(folder, name, item.stamp)) Error(label + ": cannot stamp '" + path + "'");
  }

  // The folders of the record's host name, made below DIR without following a link.
  void WriteBelowRoot(const WalkedItem& item, const std::string& label,
                      std::vector<std::string> parts, const std::vector<WalkedBlock>& blocks) {
    for (std::string& part : parts) part = HostPart(part);
    const std::string name = parts.back();
    parts.pop_back();
    std::string error;
    const FolderHandle folder = OpenFolderBeneath(root, parts, error);
    if (!folder.open()) return Error(label + ": not extracted: " + error);
    Write(item, label, folder, name, blocks);
  }

  void Record(const WalkedItem& item) {
    const std::string label = "record '" + EscapedName(item.operand) + "'";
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
    const std::vector<WalkedBlock> blocks = WholeBlocks(item);
    if (std::optional<std::string> fault = RecordFault(blocks, package.bytes))
      return Error(label + ": " + *fault + "; not extracted");
    if (console) {
      const uint64_t size =
          StreamRecord(blocks, package.bytes, [](const std::vector<uint8_t>& bytes) {
            fwrite(bytes.data(), 1, bytes.size(), stdout);
            return true;
          });
      if (item.cut)
        Error(label + ": the package ends inside it; only its first " + std::to_string(size) +
              " bytes are shown");
      return;
    }
    WriteBelowRoot(item, label, parts, blocks);
  }
};

}  // namespace

int RunExtract(const ExtractCommand& command) {
  Diagnostics d(command.package);
  int status = kExitOk;
  std::optional<WalkedPackage> package = OpenInstaller(command.package, d, status);
  if (!package) return status;
  std::string error;
  const FolderHandle root = OpenOutputDirectory(command.directory, error);
  if (!root.open()) {
    d.Error(error);
    return kExitUsage;
  }
  Extractor extractor{command, *package, d, root, {}, d.errors()};
  const std::vector<StreamFinding> findings = CheckStream(*package);
  for (const WalkedItem& item : package->items) {
    if (item.known && item.opcode == script::OP_FILE) extractor.Record(item);
  }
  fflush(stdout);
  extractor.faults += ReportStream(findings, d, StreamFault::kCutRecord);
  return extractor.faults == 0 ? kExitOk : kExitFault;
}

}  // namespace vyn::pack
