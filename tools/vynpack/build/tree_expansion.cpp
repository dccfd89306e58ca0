// FILES expanded at build time: a folder taken whole, or the files of one folder that match
// a DOS pattern (* and ?, letters in any case), sorted by their names part by part. Each
// file becomes a FILE record below the FILES target folder, its name upper-cased in ASCII
// and put in the code page; every name that cannot be a DOS name (too long, a device, taken
// by another file or by a folder) is reported at once, or under DOS_NAMES AUTO a long one
// gets an 8.3 name, with a note. EXCLUDE patterns leave entries out of the walk. A link to
// a file keeps its own name; entries that are no files, and links out of the tree, are
// named in warnings.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "build/script.h"
#include "build/short_names.h"
#include "extract/file_record_layout.h"
#include "platform/common/ascii_case.h"
#include "platform/dos_shell/dos_wildcards.h"
#include "shared/code_page_text.h"

namespace vyn::pack {
namespace {

namespace fs = std::filesystem;
using Parts = std::vector<std::string>;

constexpr size_t kLongestTarget = extract::kTargetPathSize - 1;

constexpr char kRenameNote[] =
    "rename them, or take them one by one with FILE \"NAME.EXT\" FROM \"...\"";
constexpr char kStrictRenameNote[] =
    "rename them, give the long ones 8.3 names with DOS_NAMES AUTO (pack: --dos-names auto), "
    "or take them one by one with FILE \"NAME.EXT\" FROM \"...\"";

// The note on a file or folder of a tree that gets a short name under DOS_NAMES AUTO.
std::string RenamedNote(const std::string& host_path, const std::string& dos_name) {
  return "'" + host_path + "' has no DOS name and is installed as " + dos_name;
}

struct TreeSource {
  std::string folder;   // as written, relative to the script's folder, without its last '/'
  std::string pattern;  // empty: the whole tree
};

TreeSource SplitSource(const std::string& source) {
  const size_t slash = source.rfind('/');
  const std::string last = source.substr(slash == std::string::npos ? 0 : slash + 1);
  const bool pattern = last.find_first_of("*?") != std::string::npos;
  if (pattern) return {slash == std::string::npos ? "." : source.substr(0, slash), last};
  std::string folder = source;
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return {folder, ""};
}

std::string HostPath(const Script& script, const std::string& path) {
  return path.starts_with('/') ? path : script.folder + "/" + path;
}

// What a tree holds: its regular files, and the entries left out that are neither files
// nor folders (or links to them), with what each is.
struct TreeEntries {
  std::vector<Parts> files;
  std::vector<std::pair<Parts, std::string>> skipped;
  std::vector<std::pair<Parts, std::string>> outside;     // links to files out of the tree
  std::vector<std::pair<Parts, std::string>> unreadable;  // folders, with the reason
};

// Empty when the folder can be listed, else the reason.
std::string ListingProblem(const fs::path& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return strerror(errno);
  closedir(listing);
  return "";
}

// What a listed entry that is no regular file and no folder is.
std::string SkippedKind(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return errno == ELOOP ? "a loop of links" : "a link to nothing";
  if (S_ISDIR(info.st_mode)) return "a link to a folder, which is not followed";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "no regular file";
}

Parts PartsOf(const fs::path& relative) {
  Parts parts;
  for (const fs::path& part : relative) parts.push_back(part);
  return parts;
}

// Whether an EXCLUDE pattern takes the entry at `relative`: a pattern with a '/' is
// matched against the path in the tree, '/' between its parts and '*' or '?' never
// standing for a '/'; one without a '/' against the entry's own name, at every level. A
// pattern that ends with '/' takes folders only. Letter case counts.
bool Excluded(const std::vector<std::string>& patterns, const fs::path& relative, bool folder) {
  for (std::string pattern : patterns) {
    if (pattern.ends_with('/')) {
      if (!folder) continue;
      while (pattern.ends_with('/')) pattern.pop_back();
    }
    const std::string subject =
        pattern.find('/') == std::string::npos ? relative.filename().string() : relative.string();
    if (fnmatch(pattern.c_str(), subject.c_str(), FNM_PATHNAME) == 0) return true;
  }
  return false;
}

// The regular files below `root` (all levels) or in it matching `pattern`, sorted, but for
// those `excluded` takes (and everything in a folder it takes). Hidden entries (.git,
// .DS_Store) are left out: no DOS name starts with a dot.
TreeEntries CollectFiles(const fs::path& root, const std::string& pattern,
                         const std::vector<std::string>& excluded) {
  TreeEntries tree;
  std::error_code error;
  const fs::path inside = fs::canonical(root, error);
  const auto add = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file(error)) {
      // A link keeps its own name; what it points to gives the bytes.
      tree.files.push_back(PartsOf(entry.path().lexically_relative(root)));
      if (!entry.is_symlink(error)) return;
      const fs::path target = fs::canonical(entry.path(), error);
      const fs::path below = target.lexically_relative(inside);
      if (below.empty() || *below.begin() == "..")
        tree.outside.emplace_back(tree.files.back(), target.string());
    } else if (!entry.is_directory(error) || entry.is_symlink(error)) {
      tree.skipped.emplace_back(PartsOf(entry.path().lexically_relative(root)),
                                SkippedKind(entry.path()));
    }
  };
  const auto left_out = [&](const fs::directory_entry& entry) {
    return entry.path().filename().string().starts_with('.') ||
           Excluded(excluded, entry.path().lexically_relative(root),
                    entry.is_directory(error) && !entry.is_symlink(error));
  };
  // A folder that cannot be listed would end the walk early: it is named and not entered.
  if (const std::string root_problem = ListingProblem(root); !root_problem.empty()) {
    tree.unreadable.emplace_back(Parts{}, root_problem);
  } else if (pattern.empty()) {
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      const bool folder = it->is_directory(error) && !it->is_symlink(error);
      const std::string problem = folder && !left_out(*it) ? ListingProblem(it->path()) : "";
      if (!problem.empty())
        tree.unreadable.emplace_back(PartsOf(it->path().lexically_relative(root)), problem);
      if (!left_out(*it) && problem.empty()) {
        add(*it);
      } else if (folder) {
        it.disable_recursion_pending();
      }
    }
  } else {
    for (const auto& entry : fs::directory_iterator(root, error)) {
      if (!left_out(entry) && platform::MatchesPattern(pattern, entry.path().filename()))
        add(entry);
    }
  }
  std::sort(tree.files.begin(), tree.files.end());
  std::sort(tree.skipped.begin(), tree.skipped.end());
  std::sort(tree.outside.begin(), tree.outside.end());
  return tree;
}

// The parts of one file in the code page, letters upper-cased, or the reason they cannot be.
std::optional<Parts> ExactParts(const Parts& parts, const CodePage& page, std::string& reason) {
  Parts dos;
  for (const std::string& host : parts) {
    std::string part;
    for (size_t i = 0; i < host.size();) {
      const size_t length =
          std::min(Utf8SequenceLength(static_cast<unsigned char>(host[i])), host.size() - i);
      const std::string character = host.substr(i, length);
      const std::optional<char> byte = page.Encode(character);
      if (!byte) {
        reason = "'" + character + "' is not in code page " + std::to_string(page.number());
        return std::nullopt;
      }
      part += platform::AsciiUpper(*byte);
      i += length;
    }
    dos.push_back(std::move(part));
  }
  return dos;
}

// `folder` and the parts, with backslashes between them.
std::string DosPath(const std::string& folder, const Parts& dos_parts) {
  std::string name = folder;
  for (size_t p = 0; p < dos_parts.size(); ++p) name += (p == 0 ? "" : "\\") + dos_parts[p];
  return name;
}

// The DOS name of one file, its parts given in DOS form, or the reason it has none.
std::optional<std::string> DosName(const std::string& folder, const Parts& dos_parts,
                                   std::string& reason) {
  const std::string name = DosPath(folder, dos_parts);
  const std::string device = DeviceIn(name.substr(folder.size()));
  if (!device.empty()) {
    reason = name + " names the DOS device " + device;
    return std::nullopt;
  }
  if (!IsDosPath(name.substr(folder.size()))) {
    reason = name + " is not a DOS name: each part is at most 8 characters, a dot and 3";
    return std::nullopt;
  }
  if (name.size() > kLongestTarget) {
    reason =
        name + " is longer than the " + std::to_string(kLongestTarget) + " characters of a target";
    return std::nullopt;
  }
  return name;
}

Parts Prefix(const Parts& parts, size_t count) {
  return Parts(parts.begin(), parts.begin() + static_cast<ptrdiff_t>(count));
}

// Under DOS_NAMES AUTO, the DOS part of each file and folder of the tree (by its parts in
// the tree): its exact DOS part when it has one, else a short name among the entries of its
// folder. `renamed` gets the entries that have a short name, in sorted order.
std::map<Parts, std::string> ShortParts(const std::vector<Parts>& found, const CodePage& page,
                                        std::vector<Parts>& renamed) {
  std::map<Parts, std::set<std::string>> entries;  // by folder, the host names in it
  for (const Parts& parts : found) {
    for (size_t p = 0; p < parts.size(); ++p) entries[Prefix(parts, p)].insert(parts[p]);
  }
  std::map<Parts, std::string> dos;
  for (const auto& entry : entries) {
    const Parts& folder = entry.first;  // a lambda cannot capture a structured binding in clang 14
    const std::set<std::string>& names = entry.second;
    const auto path = [&folder](const std::string& name) {
      Parts parts = folder;
      parts.push_back(name);
      return parts;
    };
    std::set<std::string> taken;
    std::vector<std::string> long_names;
    for (const std::string& name : names) {
      if (const std::optional<std::string> exact = ExactDosPart(name, page)) {
        taken.insert(*exact);
        dos[path(name)] = *exact;
      } else {
        long_names.push_back(name);
      }
    }
    const std::vector<std::string> short_names = ShortNames(long_names, page, taken);
    for (size_t n = 0; n < long_names.size(); ++n) {
      dos[path(long_names[n])] = short_names[n];
      renamed.push_back(path(long_names[n]));
    }
  }
  std::sort(renamed.begin(), renamed.end());
  return dos;
}

// The DOS form of each part of `parts` (a file or a folder of the tree) from `short_parts`.
Parts ShortForm(const Parts& parts, const std::map<Parts, std::string>& short_parts) {
  Parts dos;
  for (size_t p = 1; p <= parts.size(); ++p) dos.push_back(short_parts.at(Prefix(parts, p)));
  return dos;
}

std::string Joined(const std::string& folder, const Parts& parts) {
  std::string path = folder;
  for (const std::string& part : parts) path += "/" + part;
  return path;
}

// Each folder of the DOS name `name` below its first `skip` characters (the FILES target
// folder), with the host folder of `parts` it stands for.
void AddFolders(const std::string& name, size_t skip, const std::string& source_folder,
                const Parts& parts, std::map<std::string, std::string>& folders) {
  size_t part = 0;
  for (size_t slash = name.find('\\', skip); slash != std::string::npos;
       slash = name.find('\\', slash + 1)) {
    const Parts host(parts.begin(), parts.begin() + static_cast<ptrdiff_t>(++part));
    folders.emplace(name.substr(0, slash), Joined(source_folder, host));
  }
}

// "\n  tree/x: what it is" for each entry, as the notes list them.
std::string Listing(const std::vector<std::pair<Parts, std::string>>& entries,
                    const std::string& folder, const char* separator) {
  std::string list;
  for (const auto& [parts, what] : entries)
    list += "\n  " + Joined(folder, parts) + separator + what;
  return list;
}

// The count and the words that follow it, for one or for more.
std::string Counted(size_t count, const std::string& one, const std::string& more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

// An EXCLUDE pattern that takes the entry at `parts` alone (its wildcard characters
// escaped), as the script writes it and as pack's --exclude takes it.
std::string ExcludeNote(const Parts& parts) {
  std::string pattern;
  for (const std::string& part : parts) {
    if (!pattern.empty()) pattern += '/';
    for (char c : part) pattern += std::string(strchr("*?[\\", c) != nullptr ? "\\" : "") + c;
  }
  std::string quoted;
  for (char c : pattern) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return "leave it out with EXCLUDE \"" + quoted + "\" (pack: --exclude '" + pattern + "')";
}

// Under --strict, each entry that is no file and each link out of the tree in an error of
// its own, in the order of the tree.
void RefuseTreeEntries(const TreeEntries& tree, const std::string& folder, SourcePosition at,
                       Diagnostics& d) {
  struct Refused {
    Parts parts;
    std::string message;
    std::string note;
  };
  std::vector<Refused> refused;
  for (const auto& [parts, what] : tree.skipped) {
    refused.push_back(
        {parts, "'" + Joined(folder, parts) + "' is no file (" + what + "); --strict refuses it",
         ExcludeNote(parts)});
  }
  for (const auto& [parts, target] : tree.outside) {
    refused.push_back({parts,
                       "'" + Joined(folder, parts) + "' is a link to a file out of '" + folder +
                           "', " + target + "; --strict refuses it",
                       "copy the file into the tree, or " + ExcludeNote(parts)});
  }
  std::stable_sort(refused.begin(), refused.end(),
                   [](const Refused& a, const Refused& b) { return a.parts < b.parts; });
  for (const Refused& entry : refused) d.Error(at, entry.message, entry.note);
}

// What the walk of a tree found besides its files: folders it cannot list (an error: their
// files would be missing), entries that are no files, links to files out of the tree (a
// warning each, or under --strict an error for each entry).
void ReportTreeEntries(const TreeEntries& tree, const std::string& folder, SourcePosition at,
                       bool strict, Diagnostics& d) {
  const std::string of = " of '" + folder + "' ";
  if (!tree.unreadable.empty()) {
    d.Error(at,
            Counted(tree.unreadable.size(), "folder" + of + "cannot be read, and its",
                    "folders" + of + "cannot be read, and their") +
                " files would be missing",
            "make them readable, for example with chmod a+rx:" +
                Listing(tree.unreadable, folder, ": "));
  }
  if (strict) {
    RefuseTreeEntries(tree, folder, at, d);
    return;
  }
  if (!tree.skipped.empty()) {
    d.Warning(at,
              Counted(tree.skipped.size(), "entry" + of + "is", "entries" + of + "are") +
                  " no file and left out",
              "only regular files are installed:" + Listing(tree.skipped, folder, ": "));
  }
  if (!tree.outside.empty()) {
    d.Warning(at,
              Counted(tree.outside.size(), "file" + of + "is a link", "files" + of + "are links") +
                  " to a file out of it, installed with that file's bytes",
              "check that these belong in the installer:" + Listing(tree.outside, folder, " -> "));
  }
}

// Whether a part of the file's path has no exact DOS form (DOS_NAMES AUTO would shorten it).
bool HasLongPart(const Parts& parts, int code_page) {
  const std::optional<CodePage> page = CodePage::Open(code_page);
  return std::any_of(parts.begin(), parts.end(),
                     [&page](const std::string& part) { return !ExactDosPart(part, *page); });
}

// The DOS names of a tree's files below the FILES target (in `names`), and for each the
// reason it cannot have its name (empty when it can): not a DOS name, taken by another
// file, or the name of a folder of the tree as well. Under DOS_NAMES AUTO a part that is no
// DOS name gets a short one, and `renamed` each such entry with its target.
std::vector<std::string> NameProblems(const Instruction& files, const std::string& folder,
                                      const std::vector<Parts>& found,
                                      std::vector<std::string>& names,
                                      std::vector<std::pair<Parts, std::string>>& renamed) {
  const std::optional<CodePage> page = CodePage::Open(files.code_page);
  const std::string& target = files.operand;
  std::vector<Parts> short_entries;
  const std::map<Parts, std::string> short_parts =
      files.short_names ? ShortParts(found, *page, short_entries) : std::map<Parts, std::string>{};
  for (const Parts& entry : short_entries) {
    const bool file = std::binary_search(found.begin(), found.end(), entry);
    renamed.emplace_back(entry,
                         DosPath(target, ShortForm(entry, short_parts)) + (file ? "" : "\\"));
  }
  std::vector<std::string> reasons(found.size());
  names.assign(found.size(), "");
  std::map<std::string, std::string> folders;  // the DOS names of folders, with one on the host
  for (size_t f = 0; f < found.size(); ++f) {
    const std::optional<Parts> dos = files.short_names ? ShortForm(found[f], short_parts)
                                                       : ExactParts(found[f], *page, reasons[f]);
    if (std::optional<std::string> name = dos ? DosName(target, *dos, reasons[f]) : std::nullopt) {
      names[f] = std::move(*name);
      AddFolders(names[f], target.size(), folder, found[f], folders);
    }
  }
  std::set<std::string> taken;
  for (size_t f = 0; f < found.size(); ++f) {
    if (!reasons[f].empty()) continue;
    if (folders.contains(names[f]))
      reasons[f] = names[f] + " is also the DOS name of the folder " + folders[names[f]];
    else if (!taken.insert(names[f]).second)
      reasons[f] = names[f] + " is taken by another file";
  }
  return reasons;
}

// The FILE records of one FILES line; false after an error (reported).
bool ExpandTree(const Script& script, const Instruction& files, bool strict,
                std::vector<Instruction>& out, Diagnostics& d) {
  if (const std::optional<TargetProblem> problem =
          FindTargetProblem(files.operand, "target folder")) {
    d.Error(files.operand_at, problem->message, problem->note);
    return false;
  }
  const TreeSource source = SplitSource(files.source);
  const std::string host = HostPath(script, source.folder);
  struct stat info {};
  if (stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    d.Error(files.source_at, "source folder '" + source.folder + "' not found",
            NotFoundNote(script.folder, source.folder, true));
    return false;
  }
  const TreeEntries tree = CollectFiles(host, source.pattern, files.excluded);
  const std::vector<Parts>& found = tree.files;
  std::vector<std::string> names;
  ReportTreeEntries(tree, source.folder, files.source_at, strict, d);
  if (found.empty() && tree.unreadable.empty()) {
    d.Error(files.source_at, "no file in '" + source.folder + "'" +
                                 (source.pattern.empty() ? "" : " matches " + source.pattern));
    return false;
  }
  std::vector<std::pair<Parts, std::string>> renamed;
  const std::vector<std::string> reasons =
      NameProblems(files, source.folder, found, names, renamed);
  for (const auto& [parts, name] : renamed)
    d.Note(files.source_at, RenamedNote(Joined(source.folder, parts), name));
  std::string offenders;
  int offender_count = 0;
  bool long_names = false;  // among them, names DOS_NAMES AUTO would shorten
  for (size_t f = 0; f < found.size(); ++f) {
    if (!reasons[f].empty()) {
      offenders += "\n  " + Joined(source.folder, found[f]) + ": " + reasons[f];
      ++offender_count;
      long_names = long_names || (!files.short_names && HasLongPart(found[f], files.code_page));
      continue;
    }
    Instruction file = files;
    file.tree = false;
    file.generated = true;
    file.operand = names[f];
    file.source = Joined(source.folder, found[f]);
    out.push_back(std::move(file));
  }
  if (offender_count == 0) return true;
  d.Error(files.source_at,
          std::to_string(offender_count) + " of " + std::to_string(found.size()) +
              " files cannot have a DOS name",
          std::string(long_names ? kStrictRenameNote : kRenameNote) + ":" + offenders);
  return false;
}

}  // namespace

void ExpandTrees(Script& script, Diagnostics& d, bool strict) {
  std::vector<Instruction> expanded;
  for (Instruction& in : script.instructions) {
    if (in.tree) {
      ExpandTree(script, in, strict, expanded, d);
    } else {
      expanded.push_back(std::move(in));
    }
  }
  script.instructions = std::move(expanded);
}

}  // namespace vyn::pack
